#include "plateforme/memoire_protegee.hpp"

#include <sodium.h>

namespace plateforme {

void effacer_memoire(void* debut, std::size_t taille) noexcept { sodium_memzero(debut, taille); }

void effacer_texte(std::string& texte) noexcept {
    if (texte.capacity() > 0) sodium_memzero(texte.data(), texte.capacity());
    texte.clear();
}

void* allouer_protege(std::size_t taille) noexcept {
    static const bool pret = sodium_init() >= 0;
    if (!pret) return nullptr;
    return sodium_malloc(taille);
}

void liberer_protege(void* bloc) noexcept { sodium_free(bloc); }

}  // namespace plateforme
