/*
 * Tests the order in which the path of the preference file is chosen, down to an empty string when
 * no source gives a place. Each case sets or unsets three environment variables through scoped
 * guards, resolves once, and checks the path and that its parent folder exists. Absolute paths are
 * moved below a temporary folder, which keeps the user's own preferences out of it.
 */
#include "engine/prefs/PreferencePath.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include "tests/engine/prefs/PrefsTestSupport.h"

namespace {

// Sets (or, for null, unsets) an environment variable and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // Copies the old value, because the string getenv returns may change with the next setenv.
        // The name is kept only as a pointer and must outlive the object.
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        // A variable that was unset is removed again and not left empty, since the two differ for
        // code that tests for null.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PreferencePath, ExplicitPathThenVariableThenXdgDataHomeThenHome) {
    prefs_test::TempFolder folder;
    const std::string root = folder.Path().string();
    struct Case {
        const char* given;
        const char* prefs;     // PIZZERIA_PREFS
        const char* dataHome;  // XDG_DATA_HOME
        const char* home;      // HOME
        const char* expected;  // below the temporary folder; null for no place at all
    };
    for (const Case& c : std::initializer_list<Case>{
             {"/given/p.sqlite3", "/env/p.sqlite3", "/xdg", "/home", "/given/p.sqlite3"},
             {nullptr, "/env/p.sqlite3", "/xdg", "/home", "/env/p.sqlite3"},
             {nullptr, "", "/xdg", "/home", "/xdg/pizzeria/prefs.sqlite3"},
             {nullptr, nullptr, "/xdg", "/home", "/xdg/pizzeria/prefs.sqlite3"},
             {nullptr, nullptr, "relative/xdg", "/home", "/home/.local/share/pizzeria/prefs.sqlite3"},
             {nullptr, nullptr, nullptr, "/home", "/home/.local/share/pizzeria/prefs.sqlite3"},
             {nullptr, nullptr, nullptr, nullptr, nullptr},
         }) {
        // Turns "/xdg" into the temporary folder's path plus "/xdg" but leaves "relative/xdg"
        // relative. Null stays apart from "", because unset and empty are separate cases.
        auto below = [&](const char* path) -> std::optional<std::string> {
            if (!path) return std::nullopt;
            return path[0] == '/' ? root + path : std::string(path);
        };
        // The guards end with each turn of the loop, so no case sees another's variables.
        ScopedVariable prefs("PIZZERIA_PREFS", below(c.prefs) ? below(c.prefs)->c_str() : nullptr);
        ScopedVariable dataHome("XDG_DATA_HOME", below(c.dataHome) ? below(c.dataHome)->c_str() : nullptr);
        ScopedVariable home("HOME", below(c.home) ? below(c.home)->c_str() : nullptr);
        const std::string given = below(c.given).value_or("");
        const std::string resolved = engine::ResolvePreferencePath(given);
        EXPECT_EQ(resolved, below(c.expected).value_or("")) << "given " << given;
        if (c.expected) {
            // Nothing in the test made these folders, so resolving the path must have created
            // them.
            EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(resolved).parent_path())) << resolved;
        }
    }
}

}  // namespace
