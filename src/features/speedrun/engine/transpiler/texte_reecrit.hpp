#pragma once
// The text of a rewriting loop that searches again from the start after every rewrite. Nothing before
// the leftmost place a rewrite can affect ever changes again, so the loop keeps a cursor there instead
// of rescanning and copying the whole text each time: the text before the cursor is settled, the text
// after it is what the next search looks at, and a rewrite replaces the front of that remainder.
// Searches and moves draw on the translation's work budget.

#include <cstddef>
#include <string>
#include <string_view>

namespace speedrun::transpiler {

class TexteReecrit {
public:
    explicit TexteReecrit(std::string_view texte);

    std::string_view reste() const;  // from the cursor to the end
    std::string_view passe() const;  // from the start to the cursor

    // The offset in reste() of the first `motif`, or npos (at most the remainder is scanned).
    std::size_t chercher(std::string_view motif) const;
    void avancer(std::size_t n);
    // Moves the cursor back by up to `n` bytes: a rewrite can complete a match that begins just before
    // it, so the next search starts that far back.
    void reculer(std::size_t n);
    // Replaces the first `n` bytes of reste() by `par`; the cursor stays in front of `par`.
    void remplacer(std::size_t n, std::string par);

    std::string texte() const;

private:
    std::string tampon_;  // [0, avant_) settled text, [apres_, size) remainder, free space between
    std::size_t avant_ = 0;
    std::size_t apres_ = 0;
};

}  // namespace speedrun::transpiler
