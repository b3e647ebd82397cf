#pragma once
// What the chat server sends, cut into IRC lines. A frame may end in the middle of a line: the
// unterminated tail waits for the next frame.
//   tampon.ajouter_texte(trame);
//   while (auto ligne = tampon.suivante()) traiter(*ligne);
// A text frame ends lines at CR LF (empty lines included), then at a lone LF (CRs at the end of such a
// line removed, empty ones skipped). A binary frame ends lines at CR LF only.

#include <optional>
#include <string>
#include <string_view>

namespace chat {

class TamponLignes {
public:
    void ajouter_texte(std::string_view texte);
    void ajouter_binaire(std::string_view octets);

    // The next complete line, without its terminator.
    std::optional<std::string> suivante();

    const std::string& reste() const { return tampon_; }

private:
    std::string tampon_;
    bool coupe_aux_lf_ = false;  // the last frame was a text frame
};

}  // namespace chat
