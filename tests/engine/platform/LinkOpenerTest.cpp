/*
 * Checks which links an opener accepts, what it logs when it refuses one, and how an accepted link
 * reaches a handler process. The filtering cases use the recording opener, which keeps accepted
 * links in a list the test can count. The system opener cases go one step further and start a
 * handler: a small script that writes down its arguments, or a path where no program exists. Log
 * lines are read back through a LogCapture made before the opener.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/RecordingLinkOpener.h"
#include "engine/platform/SystemLinkOpener.h"
#include "tests/engine/platform/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

TEST(LinkOpener, OnlyPlainWebLinksAreOpenedAndEveryRefusalIsLogged) {
    struct Case {
        std::string url;
        bool opened;
    };
    // The last entry puts kMaxLength letters after a prefix of 20 characters, so it is over the
    // limit by 20 and fails for its length alone.
    for (const Case& c : std::initializer_list<Case>{
             {"https://store.example.com/app/pizzeria?id=42&lang=en", true},
             {"http://example.com", true},
             {"HTTPS://EXAMPLE.COM/Path%20With%20Space", true},
             {"javascript:alert(1)", false},
             {"-https://example.com", false},
             {"--help", false},
             {"file:///etc/passwd", false},
             {"market://details?id=x", false},
             {"https://", false},
             {"https:///path", false},
             {"https://example.com/a b", false},
             {"https://example.com/\n--new-window", false},
             {"https://example.com/\x7f", false},
             {"https://example.com/\xc3\xa9", false},
             {"https://example.com/\"onmouseover", false},
             {"https://example.com/$(reboot)`id`", false},
             {"", false},
             {"https://example.com/" + std::string(LinkOpener::kMaxLength, 'a'), false},
         }) {
        // A new log and a new opener for each link keep the counts below at 0 or 1; shared ones
        // would add up over the table.
        test::LogCapture log;
        RecordingLinkOpener links;
        EXPECT_EQ(links.Open(c.url), c.opened) << c.url;
        EXPECT_EQ(links.Opened().size(), c.opened ? 1u : 0u) << c.url;
        EXPECT_EQ(log.Count("link: refused to open"), c.opened ? 0 : 1) << c.url;
    }
}

TEST(LinkOpener, ARefusalLogLineIsShortAndPrintable) {
    test::LogCapture log;
    RecordingLinkOpener links;
    // The link is 515 bytes long (15 before the 500 letters) and holds an escape character, so a
    // log line that quoted it whole would fail both checks below.
    links.Open("javascript:\x1b[2J" + std::string(500, 'x'));
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0];
    EXPECT_LT(line.size(), 200u);
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
}

TEST(SystemLinkOpener, HandsTheLinkToTheHandlerAsOneVerbatimArgumentWithoutAShell) {
    testing_support::TempFolder folder;
    const std::string output = folder.File("arguments.txt");
    // A stand-in handler that writes each argument it gets on its own line.
    const std::string handler = folder.Write("handler.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                                               output + "'\n");
    // The opener is given this path as the program to start, so the file needs its execute
    // permission.
    ASSERT_EQ(chmod(handler.c_str(), 0755), 0);
    // Characters a shell would act on; only an argument vector passes them on untouched.
    const std::string url = "https://example.com/a;b|c&d=$HOME*?x=1#frag";
    SystemLinkOpener links(handler);
    ASSERT_TRUE(links.Open(url));
    // The script writes the file in its own process; reading before it has ended could find the
    // file empty or absent.
    links.WaitForHandlers();
    std::ifstream file(output);
    std::stringstream text;
    text << file.rdbuf();
    // The script ends each argument with a newline, so a link split into two arguments would give
    // an extra line here.
    EXPECT_EQ(text.str(), url + "\n");
}

TEST(SystemLinkOpener, AMissingHandlerIsLoggedAndOpensNothing) {
    test::LogCapture log;
    SystemLinkOpener links("/nonexistent/pizzeria-link-handler");
    // The link itself is acceptable, so the false result comes from the failed start and not from
    // the filter.
    EXPECT_FALSE(links.Open("https://example.com"));
    EXPECT_EQ(log.Count("link: cannot start /nonexistent/pizzeria-link-handler"), 1);
}

}  // namespace
}  // namespace engine
