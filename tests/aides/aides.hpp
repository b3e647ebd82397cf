#pragma once
// Small helpers shared by the tests: temporary folders, reading files, the fixtures folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace aides {

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class DossierTemporaire {
public:
    DossierTemporaire();
    ~DossierTemporaire();
    DossierTemporaire(const DossierTemporaire&) = delete;
    DossierTemporaire& operator=(const DossierTemporaire&) = delete;
    const std::filesystem::path& chemin() const { return chemin_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return chemin_ / p; }

private:
    std::filesystem::path chemin_;
};

// Sets (or, with nothing, removes) an environment variable for its lifetime, then puts it back.
class VariableEnvironnement {
public:
    VariableEnvironnement(std::string nom, std::optional<std::string> valeur);
    ~VariableEnvironnement();
    VariableEnvironnement(const VariableEnvironnement&) = delete;
    VariableEnvironnement& operator=(const VariableEnvironnement&) = delete;

private:
    std::string nom_;
    std::optional<std::string> ancienne_;
};

std::string lire_fichier(const std::filesystem::path& chemin);
// How many times `morceau` starts in `texte` (overlapping starts counted).
std::size_t occurrences(const std::string& texte, std::string_view morceau);
void ecrire_fichier(const std::filesystem::path& chemin, std::string_view contenu);

inline std::filesystem::path fixtures() { return QIV_FIXTURES; }

// Begins the reason of a skip that a CI run accepts: a limit of the machine that no run can lift (a kernel
// feature, a hard limit set above the run). The test script counts any other skip as a failure in CI, and
// a peer the scripts install is never such a limit: a test whose peer does not start fails.
//   GTEST_SKIP() << aides::hors_de_portee << "seccomp indisponible ici";
inline constexpr std::string_view hors_de_portee = "hors de portée de la machine : ";

}  // namespace aides
