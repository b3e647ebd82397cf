#pragma once
// Where a block's code is, as opposed to its string and character literals and its comments. The passes
// that restructure code must not start inside a literal or a comment ("Split on new checkpoint: " is no
// object creation, a "// foreach" note is no loop), and bracket matching must not take an apostrophe in a
// comment for the start of a literal.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace speedrun::transpiler {

// The state of a scan of C# text, byte by byte. A "…" or '…' literal ends at its closing quote not
// escaped by a backslash, or at the end of its line when left open; a verbatim literal (@"…", $@"…") may
// span lines and doubles its quotes; "//" comments end before the line feed, "/*" comments after "*/".
class Lexique {
public:
    // Takes the next byte; true when it belongs to code (a literal's quotes and a comment's delimiters do
    // not, except the "/" that opens a comment, which is only known as such at the next byte).
    bool lire(char octet);
    // The next byte starts in code: no literal or comment is open.
    bool en_code() const;
    // From `pos`, past the bytes that cannot change the state (in code, all but quotes and "/"; in a
    // literal or comment, all but what may end it), read at once; their classification is en_code().
    std::size_t sauter(std::string_view texte, std::size_t pos);

private:
    enum class Etat : std::uint8_t {
        code,
        barre,  // a "/" that may open a comment
        chaine,
        chaine_echappe,
        caractere,
        caractere_echappe,
        verbatim,
        verbatim_guillemet,  // a quote inside a verbatim literal: doubled, or its end
        ligne,
        bloc,
        bloc_etoile,
    };
    bool lire_code(char octet);

    Etat etat_ = Etat::code;
    char precedent_ = 0;        // the last two code bytes, for the "@" or "$@" of a verbatim literal
    char avant_precedent_ = 0;
};

// Which bytes of a text are code, computed once for a pass that reads the text without changing it.
class CarteCode {
public:
    explicit CarteCode(std::string_view texte);
    // The byte at `pos` is code (the end of the text counts as code).
    bool code(std::size_t pos) const { return pos >= hors_code_.size() || hors_code_[pos] == 0; }

private:
    std::vector<std::uint8_t> hors_code_;
};

// Where a string or character literal or a comment starts at `pos`, the offset just past its end (a "//"
// comment ends before its line feed); otherwise `pos` itself.
std::size_t fin_litteral(std::string_view texte, std::size_t pos);

}  // namespace speedrun::transpiler
