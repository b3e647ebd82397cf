#include "obs/client/texte_secret.hpp"

#include <cstring>
#include <new>
#include <utility>

#include "plateforme/memoire_protegee.hpp"

TexteSecret::TexteSecret(std::string_view texte) {
    if (texte.empty()) return;
    donnees_ = static_cast<char*>(plateforme::allouer_protege(texte.size()));
    if (!donnees_) throw std::bad_alloc();
    std::memcpy(donnees_, texte.data(), texte.size());
    taille_ = texte.size();
}

TexteSecret::TexteSecret(TexteSecret&& autre) noexcept
    : donnees_(std::exchange(autre.donnees_, nullptr)), taille_(std::exchange(autre.taille_, 0)) {}

TexteSecret& TexteSecret::operator=(const TexteSecret& autre) {
    if (this != &autre) *this = TexteSecret(autre.vue());
    return *this;
}

TexteSecret& TexteSecret::operator=(TexteSecret&& autre) noexcept {
    if (this != &autre) {
        liberer();
        donnees_ = std::exchange(autre.donnees_, nullptr);
        taille_ = std::exchange(autre.taille_, 0);
    }
    return *this;
}

TexteSecret::~TexteSecret() { liberer(); }

void TexteSecret::liberer() noexcept {
    if (donnees_) plateforme::liberer_protege(donnees_);  // zeroes the whole block before giving it back
    donnees_ = nullptr;
    taille_ = 0;
}
