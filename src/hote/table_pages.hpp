#pragma once
// The shape of the generated table of embedded page files (see outils/generer_pages_embarquees.cpp).

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pages_embarquees::genere {

struct EntreeTable {
    std::string_view cle;           // "/assets/x.js": path in the built page, compared byte for byte
    std::string_view type_contenu;  // decided at build time from the content's signature, then the extension
    std::uint64_t debut;            // offset of its raw brotli stream in the data blob
    std::uint64_t taille_compressee;
    std::uint64_t taille_decodee;
};

extern const EntreeTable table[];  // sorted by key
extern const std::size_t nombre_entrees;
extern const std::string_view empreintes_scripts[];  // "'sha256-…'" of each script, by name without case
extern const std::size_t nombre_empreintes;

}  // namespace pages_embarquees::genere

extern "C" const unsigned char qiv_pages_donnees[];
