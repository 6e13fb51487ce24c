#include "installer/common/path_system.h"

namespace installer {
namespace {

class UnknownSystem final : public PathSystem {
public:
    // No release at all, so no folder variable has a value.
    int VersionCode() override { return 0; }
    std::string SpecialFolderPath(SpecialFolder) override { return {}; }
    std::string EnvironmentValue(std::string_view) override { return {}; }
    std::string TempFolder() override { return {}; }
    std::string RegistryText(RegistryRoot, std::string_view, std::string_view) override {
        return {};
    }
    std::optional<std::string> RegistryDefaultText(RegistryRoot, std::string_view) override {
        return std::nullopt;
    }
    bool FolderExists(std::string_view) override { return false; }
    void CreateFolder(std::string_view) override {}
};

PathSystem*& InstalledSystem() {
    static PathSystem* system = nullptr;
    return system;
}

} // namespace

PathSystem& CurrentPathSystem() {
    static UnknownSystem unknown;
    PathSystem* system = InstalledSystem();
    return system ? *system : unknown;
}

void UsePathSystem(PathSystem* system) {
    InstalledSystem() = system;
}

} // namespace installer
