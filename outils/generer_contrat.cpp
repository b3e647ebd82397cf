// Build tool: writes the page's TypeScript types from the core's declaration of its commands and events
// (app/contrat.hpp), so the page's calls and listeners are checked against what the core really sends.
//   generer_contrat <file.ts>
// The file is rewritten only when its content changes, so an unchanged contract rebuilds no page. A
// contract that declares a name twice fails the build with the names.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/contrat.hpp"
#include "lib/contrat/typescript.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage : generer_contrat <fichier.ts>\n");
        return 2;
    }
    const fs::path sortie = argv[1];
    const auto texte = contrat::typescript(contrat_page());
    if (!texte) {
        std::fprintf(stderr, "Contrat de la page invalide :\n%s\n", texte.error().c_str());
        return 1;
    }
    std::string ancien;
    if (std::ifstream flux(sortie, std::ios::binary); flux) {
        std::ostringstream contenu;
        contenu << flux.rdbuf();
        ancien = contenu.str();
    }
    if (ancien == *texte) return 0;
    std::error_code erreur;
    fs::create_directories(sortie.parent_path(), erreur);
    const fs::path temporaire = fs::path(sortie).concat(".tmp");
    {
        std::ofstream flux(temporaire, std::ios::binary | std::ios::trunc);
        flux << *texte;
        if (!flux) {
            std::fprintf(stderr, "Écriture de %s impossible\n", temporaire.c_str());
            return 1;
        }
    }
    fs::rename(temporaire, sortie, erreur);
    if (erreur) {
        std::fprintf(stderr, "Écriture de %s impossible : %s\n", sortie.c_str(), erreur.message().c_str());
        return 1;
    }
    return 0;
}
