#include "obs/client/texte_secret.hpp"

#include <cstring>
#include <new>
#include <utility>

#include <sodium.h>

namespace {

void initialiser_sodium() {
    static const bool pret = sodium_init() >= 0;
    if (!pret) throw std::bad_alloc();
}

}  // namespace

TexteSecret::TexteSecret(std::string_view texte) {
    if (texte.empty()) return;
    initialiser_sodium();
    donnees_ = static_cast<char*>(sodium_malloc(texte.size()));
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
    if (donnees_) sodium_free(donnees_);  // zeroes the whole allocation before giving it back
    donnees_ = nullptr;
    taille_ = 0;
}

void effacer_texte(std::string& texte) noexcept {
    if (texte.capacity() > 0) sodium_memzero(texte.data(), texte.capacity());
    texte.clear();
}
