/*
 * Sorts the named files into asset folders by document type, then checks each folder's templates
 * and scenes and prints the faults. Classify reads every named file first and fills the folders,
 * with FolderFor adding the templates of a folder's build list when the folder is first met. Only
 * then does Run load one template library per folder and the scenes against it, so the order in
 * which files are named does not decide which templates a scene can see. Canonical paths serve as
 * keys throughout, which keeps a file reached by two routes from being checked twice within a
 * folder.
 */
#include "engine/data/CheckScene.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "engine/data/BuildList.h"
#include "engine/data/DocumentParser.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneAsset.h"
#include "engine/data/TemplateLibrary.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives different spellings of one file the same key, "a/../b.json" and "b.json" alike. The file
// need not exist; if resolving fails, the spelling given is its own key.
std::string Canonical(const std::string& file) {
    std::error_code failure;
    fs::path path = fs::weakly_canonical(fs::absolute(file, failure), failure);
    return failure ? file : path.string();
}

// The nearest folder at or above `start` holding a build list; empty when there is none.
std::string AssetFolderOf(const std::string& file) {
    std::error_code failure;
    for (fs::path folder = fs::path(Canonical(file)).parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (fs::is_regular_file(folder / BuildList::FileName, failure)) return folder.string();
        // The parent of a root directory is that directory itself, so without this the climb would
        // not end.
        if (folder == folder.parent_path()) break;
    }
    return {};
}

// The work gathered for one asset folder. The vectors keep the order of adding and the spelling to
// print, the sets beside them refuse repeats, and library stays null until Run loads it.
struct AssetFolder {
    std::vector<std::string> templateFiles;  // as they will be named in messages
    std::set<std::string> templateKeys;      // canonical, to name each file once
    std::vector<std::string> scenes;
    std::set<std::string> sceneKeys;
    bool reportAllTemplates = false;
    std::shared_ptr<const TemplateLibrary> library;
};

class Checker {
public:
    Checker(const ComponentRegistry& registry, std::ostream& out, std::string fallbackFolder)
        : registry_(registry), out_(out), fallbackFolder_(std::move(fallbackFolder)) {}

    int Run(const std::vector<std::string>& files) {
        for (const std::string& file : files) Classify(file);
        for (auto& [root, folder] : folders_) {
            std::vector<LoadError> templateErrors;
            folder.library = TemplateLibrary::LoadFiles(folder.templateFiles, registry_, templateErrors);
            // All the folder's templates are loaded because scenes may instance them, but their
            // faults count only if the template was named itself or the folder's build list was.
            // Checking a single scene thus stays quiet about unrelated templates.
            for (const LoadError& error : templateErrors) {
                if (folder.reportAllTemplates || requestedTemplates_.count(Canonical(error.file))) Report(error);
            }
            for (const std::string& scene : folder.scenes) {
                for (const LoadError& error : SceneAsset::Load(scene, registry_, folder.library).errors) Report(error);
            }
        }
        out_ << "check-scene: " << checked_ << (checked_ == 1 ? " file" : " files") << ", " << errors_
             << (errors_ == 1 ? " error" : " errors") << '\n';
        return errors_ > 0 ? 1 : 0;
    }

private:
    void Report(const LoadError& error) {
        out_ << error.ToString() << '\n';
        ++errors_;
    }

    // The reference stays good while more folders are added, since std::map does not move its
    // elements. The empty root gathers files that lie in no asset folder and has no build list to
    // read. If the list cannot be loaded, the folder is still returned, without templates from it.
    AssetFolder& FolderFor(const std::string& root) {
        auto [it, added] = folders_.try_emplace(root);
        if (!added || root.empty()) return it->second;
        // A folder's templates are read from its build list's template folder.
        BuildList list;
        std::vector<LoadError> errors;
        const std::string listFile = (fs::path(root) / BuildList::FileName).string();
        if (!BuildList::Load(listFile, list, errors)) {
            // Classify uses the same set, so a faulty list that is both named and found through a
            // scene is reported once.
            if (reportedLists_.insert(Canonical(listFile)).second) {
                for (const LoadError& error : errors) Report(error);
            }
            return it->second;
        }
        if (list.templateFolder.empty()) return it->second;
        std::error_code failure;
        std::vector<std::string> files;
        for (fs::directory_iterator entry(list.templateFolder, failure), end; !failure && entry != end; entry.increment(failure)) {
            if (entry->path().extension() == ".json") files.push_back(entry->path().string());
        }
        if (failure) Report({list.templateFolder, "", "cannot list the template folder: " + failure.message(), 0, 0});
        // Directory order is unspecified; sorting keeps the order of the messages the same from
        // run to run.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) AddTemplate(it->second, file);
        return it->second;
    }

    static void AddTemplate(AssetFolder& folder, const std::string& file) {
        if (folder.templateKeys.insert(Canonical(file)).second) folder.templateFiles.push_back(file);
    }
    static void AddScene(AssetFolder& folder, const std::string& file) {
        if (folder.sceneKeys.insert(Canonical(file)).second) folder.scenes.push_back(file);
    }

    std::string FolderOf(const std::string& file) const {
        std::string folder = AssetFolderOf(file);
        return folder.empty() && !fallbackFolder_.empty() ? Canonical(fallbackFolder_) : folder;
    }

    void Classify(const std::string& file) {
        // Counts the files named by the caller; scenes that come in through a build list are not
        // added to the summary's count.
        ++checked_;
        std::string text;
        std::string why;
        if (!ReadTextFile(file, text, why)) return Report({file, "", why, 0, 0});
        Diagnostics diagnostics(file);
        const nlohmann::json document = ParseJsonText(text, diagnostics);
        for (const LoadError& error : diagnostics.Errors()) Report(error);
        if (document.is_discarded()) return;
        const std::string type = DocumentType(document);
        if (type == "scene") {
            AddScene(FolderFor(FolderOf(file)), file);
        } else if (type == "template") {
            // Remembered apart from the folder's list, because FolderFor may already have added
            // this template, and Run needs to know that it was asked for.
            requestedTemplates_.insert(Canonical(file));
            AddTemplate(FolderFor(FolderOf(file)), file);
        } else if (type == "build-list") {
            BuildList list;
            std::vector<LoadError> errors;
            const bool valid = BuildList::Parse(text, file, list, errors);
            if (reportedLists_.insert(Canonical(file)).second) {
                for (const LoadError& error : errors) Report(error);
            }
            if (!valid) return;
            AssetFolder& folder = FolderFor(fs::path(Canonical(file)).parent_path().string());
            folder.reportAllTemplates = true;
            for (const std::string& scene : list.scenes) AddScene(folder, scene);
        } else {
            Report({file, "/type", "expected \"scene\", \"template\" or \"build-list\"", 0, 0});
        }
    }

    const ComponentRegistry& registry_;
    std::ostream& out_;
    std::string fallbackFolder_;
    std::map<std::string, AssetFolder> folders_;
    std::set<std::string> requestedTemplates_;
    std::set<std::string> reportedLists_;
    int checked_ = 0;
    int errors_ = 0;
};

}  // namespace

int CheckSceneFiles(const std::vector<std::string>& files, const ComponentRegistry& registry, std::ostream& out) {
    return Checker(registry, out, {}).Run(files);
}

int CheckSceneFiles(const std::vector<std::string>& files, const ComponentRegistry& registry, std::ostream& out,
                    const std::string& assetFolder) {
    return Checker(registry, out, assetFolder).Run(files);
}

int CheckSceneFiles(const std::vector<std::string>& files, std::ostream& out) {
    return CheckSceneFiles(files, ComponentRegistry::Global(), out);
}

}  // namespace engine
