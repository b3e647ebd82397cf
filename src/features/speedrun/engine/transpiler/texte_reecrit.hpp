#pragma once
// The text of a rewriting loop that searches again from the start after every rewrite. Nothing before
// the leftmost place a rewrite can affect ever changes again, so the loop keeps a cursor there instead
// of rescanning and copying the whole text each time: the text before the cursor is settled, the text
// after it is what the next search looks at, and a rewrite replaces the front of that remainder.
// Searches and moves draw on the translation's work budget.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "features/speedrun/engine/transpiler/lexique.hpp"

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

    // The cursor stands in code: no literal or comment of the settled text is open there.
    bool au_code();

    std::string texte() const;

private:
    std::string tampon_;  // [0, avant_) settled text, [apres_, size) remainder, free space between
    std::size_t avant_ = 0;
    std::size_t apres_ = 0;
    // The scan of the settled text, read up to `lu_`. The states where its last steps began are kept, so
    // that moving the cursor back resumes from the latest one before it instead of the start.
    struct Reprise {
        std::size_t pos = 0;
        Lexique etat;
    };
    Lexique lexique_;
    std::size_t lu_ = 0;
    static constexpr std::size_t memoire = 64;
    std::array<Reprise, memoire> reprises_{};  // a ring: the step numbered n at n % memoire
    std::size_t etapes_ = 0;
};

// What a rewriting loop does with the occurrence at the front of the remainder.
struct Remplacer {
    std::size_t longueur;  // bytes replaced, from the occurrence on
    std::string par;
};
struct Passer {};   // leave it and search on after it
struct Arreter {};  // end the loop
using Decision = std::variant<Remplacer, Passer, Arreter>;

// Finds `mot` again and again from the start of the text (in effect: from the last rewrite on) and lets
// `decider` choose for each occurrence that stands in code; `decider` receives the remainder, which starts
// with `mot`. Occurrences inside literals and comments are passed.
template <class Decider>
std::string reecrire_occurrences(std::string_view texte, std::string_view mot, Decider decider) {
    TexteReecrit t(texte);
    while (true) {
        const auto pos = t.chercher(mot);
        if (pos == std::string_view::npos) break;
        t.avancer(pos);
        if (!t.au_code()) {
            t.avancer(mot.size());
            continue;
        }
        Decision decision = decider(t.reste());
        if (std::holds_alternative<Arreter>(decision)) break;
        if (std::holds_alternative<Passer>(decision)) {
            t.avancer(mot.size());
            continue;
        }
        auto& r = std::get<Remplacer>(decision);
        t.remplacer(r.longueur, std::move(r.par));
        t.reculer(mot.size() - 1);
    }
    return t.texte();
}

}  // namespace speedrun::transpiler
