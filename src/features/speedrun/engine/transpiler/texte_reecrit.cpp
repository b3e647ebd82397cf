#include "features/speedrun/engine/transpiler/texte_reecrit.hpp"

#include <algorithm>
#include <cstring>

#include "features/speedrun/engine/transpiler/budget.hpp"

namespace speedrun::transpiler {

TexteReecrit::TexteReecrit(std::string_view texte) : tampon_(texte), avant_(0), apres_(0) {}

std::string_view TexteReecrit::reste() const {
    return std::string_view(tampon_).substr(apres_);
}

std::string_view TexteReecrit::passe() const {
    return std::string_view(tampon_).substr(0, avant_);
}

std::size_t TexteReecrit::chercher(std::string_view motif) const {
    const auto texte = reste();
    const auto pos = texte.find(motif);
    depenser(pos == std::string_view::npos ? texte.size() : pos + motif.size());
    return pos;
}

void TexteReecrit::avancer(std::size_t n) {
    n = std::min(n, tampon_.size() - apres_);
    depenser(n);
    std::memmove(tampon_.data() + avant_, tampon_.data() + apres_, n);
    avant_ += n;
    apres_ += n;
}

void TexteReecrit::reculer(std::size_t n) {
    n = std::min(n, avant_);
    std::memmove(tampon_.data() + apres_ - n, tampon_.data() + avant_ - n, n);
    avant_ -= n;
    apres_ -= n;
}

void TexteReecrit::remplacer(std::size_t n, std::string par) {
    n = std::min(n, tampon_.size() - apres_);
    depenser(par.size());
    apres_ += n;
    const std::size_t libre = apres_ - avant_;
    if (par.size() > libre) {
        // Grow the free space in the middle; doubling keeps the cost of repeated growth linear.
        const std::size_t ajout = std::max(par.size() - libre, tampon_.size());
        tampon_.insert(apres_, ajout, '\0');
        apres_ += ajout;
    }
    apres_ -= par.size();
    std::memcpy(tampon_.data() + apres_, par.data(), par.size());
}

bool TexteReecrit::au_code() {
    if (lu_ > avant_) {
        // The cursor moved back: resume from the latest step that began at or before it, or from the start
        // when none is kept.
        lexique_ = Lexique{};
        lu_ = 0;
        const std::size_t gardees = std::min(etapes_, memoire);
        std::size_t k = 0;
        while (k < gardees && reprises_[(etapes_ - 1 - k) % memoire].pos > avant_) ++k;
        if (k < gardees) {
            lexique_ = reprises_[(etapes_ - 1 - k) % memoire].etat;
            lu_ = reprises_[(etapes_ - 1 - k) % memoire].pos;
            etapes_ -= k + 1;
        } else {
            etapes_ = 0;
        }
    }
    const std::string_view lu(tampon_.data(), avant_);
    while (lu_ < avant_) {
        reprises_[etapes_++ % memoire] = {lu_, lexique_};
        const std::size_t fin = lexique_.sauter(lu, lu_);
        if (fin >= avant_) {
            lu_ = avant_;
            break;
        }
        lexique_.lire(lu[fin]);
        lu_ = fin + 1;
    }
    return lexique_.en_code();
}

std::string TexteReecrit::texte() const {
    std::string resultat;
    resultat.reserve(avant_ + tampon_.size() - apres_);
    resultat.append(passe());
    resultat.append(reste());
    return resultat;
}

}  // namespace speedrun::transpiler
