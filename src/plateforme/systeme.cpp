#include "plateforme/systeme.hpp"

#include <sys/utsname.h>

#include <fmt/format.h>

#include "lib/caracteres/caracteres.hpp"
#include "lib/utf8.hpp"
#include "plateforme/fichier_atomique.hpp"

namespace plateforme {

std::optional<std::string> valeur_os_release(std::string_view texte, std::string_view cle) {
    std::optional<std::string> trouvee;
    while (!texte.empty()) {
        const auto fin = texte.find('\n');
        std::string_view ligne = caracteres::rogner(texte.substr(0, fin));
        texte = fin == std::string_view::npos ? std::string_view() : texte.substr(fin + 1);
        if (!ligne.starts_with(cle) || ligne.size() <= cle.size() || ligne[cle.size()] != '=') continue;
        std::string_view brute = ligne.substr(cle.size() + 1);
        std::string valeur;
        if (brute.size() >= 2 && (brute.front() == '"' || brute.front() == '\'') && brute.back() == brute.front()) {
            const char guillemet = brute.front();
            brute = brute.substr(1, brute.size() - 2);
            for (std::size_t i = 0; i < brute.size(); ++i) {
                // Inside double quotes a backslash protects the shell's special characters.
                if (guillemet == '"' && brute[i] == '\\' && i + 1 < brute.size()) ++i;
                valeur += brute[i];
            }
        } else {
            valeur = brute;
        }
        trouvee = std::move(valeur);  // the last assignment wins, as in the shell
    }
    return trouvee;
}

std::string texte_version_systeme(const std::optional<Noyau>& noyau, std::optional<std::string_view> os_release) {
    std::string distribution;
    if (os_release) {
        if (auto joli = valeur_os_release(*os_release, "PRETTY_NAME"); joli && !joli->empty()) {
            distribution = std::move(*joli);
        } else if (auto nom = valeur_os_release(*os_release, "NAME"); nom && !nom->empty()) {
            const auto version = valeur_os_release(*os_release, "VERSION").value_or("");
            distribution = version.empty() ? *nom : *nom + " " + version;
        }
    }
    distribution = std::string(caracteres::rogner(utf8_avec_remplacement(distribution)));
    std::string texte_noyau;
    if (noyau && !noyau->version.empty()) {
        texte_noyau = noyau->machine.empty() ? fmt::format("Linux {}", noyau->version)
                                             : fmt::format("Linux {} {}", noyau->version, noyau->machine);
    }
    if (distribution.empty() && texte_noyau.empty()) return "Linux (version inconnue)";
    if (distribution.empty()) return texte_noyau;
    if (texte_noyau.empty()) return distribution;
    return fmt::format("{} [{}]", distribution, texte_noyau);
}

std::string version_systeme() {
    std::optional<Noyau> noyau;
    if (utsname infos{}; ::uname(&infos) == 0) noyau = Noyau{infos.release, infos.machine};
    auto os_release = lire_fichier_entier("/etc/os-release");
    if (!os_release) os_release = lire_fichier_entier("/usr/lib/os-release");
    return texte_version_systeme(noyau, os_release ? std::optional<std::string_view>(*os_release) : std::nullopt);
}

}  // namespace plateforme
