#pragma once
// A password held in guarded memory: never swapped to disk, wiped over its whole buffer when
// replaced or released. Copies are new guarded buffers; a move hands the buffer over.

#include <cstddef>
#include <string>
#include <string_view>

class TexteSecret {
public:
    TexteSecret() = default;
    explicit TexteSecret(std::string_view texte);
    TexteSecret(const TexteSecret& autre) : TexteSecret(autre.vue()) {}
    TexteSecret(TexteSecret&& autre) noexcept;
    TexteSecret& operator=(const TexteSecret& autre);
    TexteSecret& operator=(TexteSecret&& autre) noexcept;
    ~TexteSecret();

    std::string_view vue() const { return {donnees_, taille_}; }
    bool vide() const { return taille_ == 0; }

private:
    void liberer() noexcept;

    char* donnees_ = nullptr;
    std::size_t taille_ = 0;
};
