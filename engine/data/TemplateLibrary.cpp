/*
 * Turns template texts into a library of usable templates and reports the faults of the rest. Load
 * parses the texts into entries indexed by name, a Checker then has the nodes of each entry
 * parsed, and a closing loop spreads faults to the templates that depend on a bad one. The Checker
 * passes itself to the parser, which can ask it for other templates through ForInstance and
 * ForField. All steps share one vector of entries and refer to them by index, so the vector must
 * not change once checking starts.
 */
#include "engine/data/TemplateLibrary.h"

#include <algorithm>
#include <filesystem>

#include "engine/data/DocumentParser.h"
#include "engine/data/JsonText.h"

namespace engine {
namespace {

using nlohmann::json;

// An entry goes from Unchecked to Checking to Good or Bad. Good is provisional until the end of
// Load, where a fault in a used template can still turn it Bad; Bad is final.
enum class State { Unchecked, Checking, Good, Bad };

// One template during loading. The shell exists before its nodes are parsed, so other templates
// can already point to it while its root is still empty.
struct Entry {
    std::string file;
    json document;
    std::shared_ptr<DataTemplate> shell;
    State state = State::Unchecked;
    std::unique_ptr<Diagnostics> diagnostics;
    // Templates this one builds on (instances) or names in fields: a fault in any of them
    // makes this one unusable too.
    std::vector<std::string> uses;
};

// The templates a template document instances, found the way the parser walks its nodes
// (an instance's own keys are not descended into). Iterative: the document is outside input.
std::vector<std::string> InstancedNames(const json& document) {
    std::vector<std::string> names;
    const auto root = document.is_object() ? document.find("root") : document.end();
    if (root == document.end()) return names;
    std::vector<const json*> pending{&*root};
    while (!pending.empty()) {
        const json& node = *pending.back();
        pending.pop_back();
        if (!node.is_object()) continue;
        // An instance ends the walk here even when its name is not a string; such a node simply
        // adds no name.
        if (const auto instance = node.find("instance"); instance != node.end()) {
            if (instance->is_string()) names.push_back(instance->get<std::string>());
            continue;
        }
        const auto children = node.find("children");
        if (children == node.end() || !children->is_array()) continue;
        for (const json& child : *children) pending.push_back(&child);
    }
    return names;
}

// Parses the entries in dependency order and answers the parser's requests for other templates. An
// instance needs a finished template, while a field needs just a pointer to one, hence the two
// lookups with different rules.
class Checker final : public TemplateSource {
public:
    Checker(std::vector<Entry>& entries, std::map<std::string, std::size_t, std::less<>>& byName, const ComponentRegistry& registry)
        : entries_(entries), byName_(byName), registry_(registry) {}

    /// Checks the template and, first, every template it instances, deepest first, so
    /// that no check waits on another: a chain of thousands of templates instancing each
    /// other is then a depth error, not a stack overflow.
    void Check(std::size_t first) {
        if (entries_[first].state != State::Unchecked) return;
        // A template on the explicit stack, with the names it instances and the position of the
        // next one to look at.
        struct Visit {
            std::size_t index;
            std::vector<std::string> instanced;
            std::size_t next = 0;
        };
        std::vector<Visit> path;
        // Marking the entry as Checking before its instances are visited is what keeps a cycle
        // from being entered twice.
        const auto enter = [&](std::size_t index) {
            entries_[index].state = State::Checking;
            path.push_back({index, InstancedNames(entries_[index].document)});
        };
        enter(first);
        while (!path.empty()) {
            Visit& visit = path.back();
            if (visit.next < visit.instanced.size()) {
                // The position advances before enter is called, because enter grows the path and
                // can leave the visit reference dangling. If A instances B and B instances C, the
                // path becomes A, B, C and the parses run C, B, A.
                const auto found = byName_.find(visit.instanced[visit.next++]);
                // Unknown names and cycles (templates still on the path) are reported by the parse.
                if (found != byName_.end() && entries_[found->second].state == State::Unchecked) enter(found->second);
                continue;
            }
            Parse(visit.index);
            path.pop_back();
        }
    }

    std::shared_ptr<const DataTemplate> ForInstance(const std::string& name, std::string& why) override {
        // The index is recovered from the entry's address, which works because the entries lie in
        // one contiguous vector.
        Entry* target = Lookup(name, why);
        if (!target) return nullptr;
        Check(static_cast<std::size_t>(target - entries_.data()));
        // Check returns at once for a template still on the path, so this state means a cycle. If
        // A instances B and B instances A, B is parsed first and fails here, and A then fails
        // because B is Bad.
        if (target->state == State::Checking) {
            why = "template \"" + name + "\" would contain itself";
            return nullptr;
        }
        return Usable(*target, name, why);
    }

    std::shared_ptr<const DataTemplate> ForField(const std::string& name, std::string& why) override {
        Entry* target = Lookup(name, why);
        if (!target) return nullptr;
        // Not checked yet, or still being checked (a template naming itself, or one that
        // contains it): whether it is good is known only at the end, when the uses are
        // reviewed. Not checking it now keeps long chains of names off the stack.
        if (target->state == State::Unchecked || target->state == State::Checking) {
            // The top of the stack is the template being parsed now, so the use is charged to the
            // one that named it.
            entries_[stack_.back()].uses.push_back(name);
            return target->shell;
        }
        return Usable(*target, name, why);
    }

private:
    // Parses the nodes of one entry and settles its state. The index stays on the stack during the
    // parse so that ForInstance and ForField know who is asking; both need the stack to be
    // non-empty.
    void Parse(std::size_t index) {
        Entry& entry = entries_[index];
        stack_.push_back(index);
        NodeDescription root;
        ParseTemplateDocument(entry.document, registry_, *this, *entry.diagnostics, root);
        entry.shell->SetRoot(std::move(root));
        stack_.pop_back();
        // The root is set even after errors, so the state, not the shell, tells whether a template
        // may be used.
        entry.state = entry.diagnostics->Count() == 0 ? State::Good : State::Bad;
    }

    Entry* Lookup(const std::string& name, std::string& why) {
        auto found = byName_.find(name);
        if (found == byName_.end()) {
            why = "unknown template \"" + name + "\"";
            return nullptr;
        }
        return &entries_[found->second];
    }

    // Refuses a Bad template and names its file in the reason; otherwise hands out the shell and
    // records the use.
    std::shared_ptr<const DataTemplate> Usable(Entry& target, const std::string& name, std::string& why) {
        if (target.state == State::Bad) {
            why = "template \"" + name + "\" has errors (" + target.file + ")";
            return nullptr;
        }
        // A Good template is recorded too, since it may have named in a field one that later
        // proves Bad.
        entries_[stack_.back()].uses.push_back(name);
        return target.shell;
    }

    std::vector<Entry>& entries_;
    std::map<std::string, std::size_t, std::less<>>& byName_;
    const ComponentRegistry& registry_;
    std::vector<std::size_t> stack_;
};

}  // namespace

// Runs in three steps: read the texts and names, check the nodes, then spread faults until the
// states settle. Faults are appended to the errors, and the library comes back even when nothing
// loaded.
std::shared_ptr<const TemplateLibrary> TemplateLibrary::Load(const std::vector<Source>& sources, const ComponentRegistry& registry,
                                                             std::vector<LoadError>& errors) {
    std::vector<Entry> entries;
    entries.reserve(sources.size());
    std::map<std::string, std::size_t, std::less<>> byName;
    auto library = std::make_shared<TemplateLibrary>();
    for (const Source& source : sources) {
        Entry entry;
        entry.file = source.file;
        entry.diagnostics = std::make_unique<Diagnostics>(source.file);
        entry.document = ParseJsonText(source.text, *entry.diagnostics);
        std::string name;
        // A discarded document has no members to look at, so no complaint about its name is added.
        if (!entry.document.is_discarded()) {
            auto member = entry.document.is_object() ? entry.document.find("name") : entry.document.end();
            if (entry.document.is_object() && member != entry.document.end() && member->is_string()) name = member->get<std::string>();
            else entry.diagnostics->Error(entry.document.is_object() ? "/name" : "", "a template needs a \"name\" string");
        }
        const bool duplicate = !name.empty() && byName.count(name) > 0;
        // The earlier source keeps the name and the later one is rejected. The lookup by
        // operator[] inserts nothing here, because the name is known to be present.
        if (duplicate) entry.diagnostics->Error("/name", "template name \"" + name + "\" is also used by " + entries[byName[name]].file);
        if (entry.diagnostics->Count() > 0) {
            for (LoadError& error : entry.diagnostics->TakeErrors()) errors.push_back(std::move(error));
            // A duplicate is not listed as failed, since its name belongs to the earlier template,
            // which may load well.
            if (!name.empty() && !duplicate) library->failed_.emplace(name, source.file);
            continue;
        }
        entry.shell = std::make_shared<DataTemplate>(name, source.file);
        // The size is taken before the push, so it is the index the entry is about to get.
        byName.emplace(name, entries.size());
        entries.push_back(std::move(entry));
    }

    Checker checker(entries, byName, registry);
    for (std::size_t i = 0; i < entries.size(); ++i) checker.Check(i);

    // A template that uses a bad one is bad too; repeat until nothing changes, since the
    // uses of templates still being checked were accepted on trust.
    for (bool changed = true; changed;) {
        changed = false;
        for (Entry& entry : entries) {
            if (entry.state != State::Good) continue;
            for (const std::string& name : entry.uses) {
                // A name enters the uses only after Lookup has found it, so this finds an existing
                // entry.
                const Entry& used = entries[byName[name]];
                if (used.state != State::Bad) continue;
                entry.diagnostics->Error("", "uses template \"" + name + "\", which has errors (" + used.file + ")");
                entry.state = State::Bad;
                changed = true;
                // One bad dependency is enough, so a template gets at most one such message.
                break;
            }
        }
    }
    for (Entry& entry : entries) {
        for (LoadError& error : entry.diagnostics->TakeErrors()) errors.push_back(std::move(error));
        if (entry.state == State::Good) library->templates_.emplace(entry.shell->Name(), entry.shell);
        else library->failed_.emplace(entry.shell->Name(), entry.file);
    }
    return library;
}

std::shared_ptr<const TemplateLibrary> TemplateLibrary::LoadFiles(const std::vector<std::string>& files, const ComponentRegistry& registry,
                                                                  std::vector<LoadError>& errors) {
    std::vector<Source> sources;
    for (const std::string& file : files) {
        Source source{file, {}};
        std::string why;
        // An unreadable file costs one error and the rest still load. Its template name is
        // unknown, so FailedFile cannot report it.
        if (!ReadTextFile(file, source.text, why)) {
            errors.push_back({file, "", why, 0, 0});
            continue;
        }
        sources.push_back(std::move(source));
    }
    return Load(sources, registry, errors);
}

std::shared_ptr<const TemplateLibrary> TemplateLibrary::LoadFolder(const std::string& folder, const ComponentRegistry& registry,
                                                                   std::vector<LoadError>& errors) {
    std::error_code failure;
    std::vector<std::string> files;
    // The error_code forms report trouble without throwing. A failure part way ends the loop and
    // is handled below, where the names gathered so far are dropped.
    for (std::filesystem::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        if (it->path().extension() == ".json") files.push_back(it->path().string());
    }
    if (failure) {
        errors.push_back({folder, "", "cannot list the template folder: " + failure.message(), 0, 0});
        return std::make_shared<TemplateLibrary>();
    }
    // Directory order is unspecified; sorting makes the order of errors, and which of two
    // duplicates wins, the same on each run.
    std::sort(files.begin(), files.end());
    return LoadFiles(files, registry, errors);
}

std::shared_ptr<const DataTemplate> TemplateLibrary::Find(std::string_view name) const {
    // The maps use std::less<>, so a string_view is looked up without building a string.
    auto found = templates_.find(name);
    return found == templates_.end() ? nullptr : found->second;
}

const std::string* TemplateLibrary::FailedFile(std::string_view name) const {
    auto found = failed_.find(name);
    // The pointer leads into the library's own map and is valid as long as the library lives.
    return found == failed_.end() ? nullptr : &found->second;
}

std::vector<std::string> TemplateLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : templates_) names.push_back(name);
    return names;
}

}  // namespace engine
