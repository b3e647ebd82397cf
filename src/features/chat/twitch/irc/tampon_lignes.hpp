#pragma once
// What the chat server sends, cut into IRC lines. A frame may end in the middle of a line: the
// unterminated tail waits for the next frame.
//   tampon.ajouter_texte(std::move(trame));
//   while (auto ligne = tampon.suivante()) traiter(*ligne);
//   if (auto n = tampon.prendre_ignorees()) journaliser(n);
// A text frame ends lines at CR LF (empty lines included), then at a lone LF (CRs at the end of such a
// line removed, empty ones skipped). A binary frame ends lines at CR LF only.
//
// A line longer than `longueur_max` is no chat server's: it is dropped as it comes, its bytes never kept
// beyond the frame that holds them, and counted for the caller to report. Each byte is looked at a
// bounded number of times, however the line is cut into frames.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace chat {

class TamponLignes {
public:
    // IRC's 512 bytes plus 8 KiB of IRCv3 tags, with room to spare.
    static constexpr std::size_t longueur_max = 16 * 1024;

    // Take every line of a frame before adding the next one: the unterminated tail is then all that is
    // carried over.
    void ajouter_texte(std::string texte);
    void ajouter_binaire(std::string octets);

    // The next complete line, without its terminator.
    std::optional<std::string> suivante();

    // Lines longer than `longueur_max` dropped since the last call.
    std::size_t prendre_ignorees();

    // What waits for the next frame once every line was taken.
    std::string_view reste() const { return std::string_view(donnees_).substr(curseur_); }

private:
    void ajouter(std::string trame, bool texte);
    void garder_reste();

    std::string donnees_;         // the tail carried over, then the frames added since
    std::size_t curseur_ = 0;     // what comes before it was handed over or dropped
    bool coupe_aux_lf_ = false;   // the last frame was a text frame
    bool crlf_epuises_ = false;   // no CR LF after `curseur_`: the lone LFs' turn
    bool ignore_ = false;         // the tail belonged to an overlong line: dropped up to its end
    bool cr_ignore_ = false;      // the last byte dropped was a CR (its LF may open the next frame)
    std::size_t ignorees_ = 0;
};

}  // namespace chat
