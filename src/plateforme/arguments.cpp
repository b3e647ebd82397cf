#include "plateforme/arguments.hpp"

#include "plateforme/fichier_atomique.hpp"

namespace plateforme {

std::vector<std::string> arguments_processus() {
    std::vector<std::string> arguments;
    auto contenu = lire_fichier_entier("/proc/self/cmdline");
    if (!contenu) return arguments;
    std::string_view reste = *contenu;
    while (!reste.empty()) {
        const auto fin = reste.find('\0');
        arguments.emplace_back(reste.substr(0, fin));
        if (fin == std::string_view::npos) break;
        reste.remove_prefix(fin + 1);
    }
    if (!arguments.empty()) arguments.erase(arguments.begin());
    return arguments;
}

}  // namespace plateforme
