#include "lib/json_normalise.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <emmintrin.h>

#include <nlohmann/detail/conversions/to_chars.hpp>

#include "lib/nombres.hpp"

namespace {

// One member of an object being written: where it sits in the output (from its key's opening quote to
// the end of its value) and its key as decoded text, which decides the order.
struct Membre {
    std::size_t debut = 0;
    std::size_t fin = 0;
    // The key as decoded text: in the input when it has no escape, else in the decoded keys' buffer.
    const char* cle = nullptr;
    std::size_t debut_decodee = 0;
    std::size_t longueur_cle = 0;
    // The key's first eight bytes, most significant first and zero-padded: most keys differ there, so
    // the order is settled by one integer comparison.
    std::uint64_t prefixe = 0;
    bool echappee = false;
};

std::uint64_t prefixe_cle(std::string_view cle) {
    unsigned char octets[8] = {};
    std::memcpy(octets, cle.data(), std::min<std::size_t>(cle.size(), 8));
    std::uint64_t prefixe = 0;
    for (const unsigned char o : octets) prefixe = (prefixe << 8) | o;
    return prefixe;
}

// The output text, written through a cursor into room made in advance (std::string's own appends check
// and update its size at every byte). The text never outgrows what was read, numbers rewritten as
// doubles apart: those make their own room with `reserver`.
class Sortie {
public:
    explicit Sortie(std::size_t capacite) : texte_(capacite, '\0'), o_(texte_.data()) {}

    void push_back(char c) { o_[n_++] = c; }
    void append(const char* p, std::size_t k) {
        std::memcpy(o_ + n_, p, k);
        n_ += k;
    }
    void append(std::string_view s) { append(s.data(), s.size()); }
    // Most runs are keys and short values: one 16-byte block when the source has that many bytes to
    // read (the room ahead of the cursor always has), instead of a call to copy a few bytes.
    void append_court(const char* p, std::size_t k, const char* fin_source) {
        if (k <= 16 && fin_source - p >= 16) {
            std::memcpy(o_ + n_, p, 16);
            n_ += k;
        } else {
            append(p, k);
        }
    }
    void append(const char* debut, const char* fin) { append(debut, static_cast<std::size_t>(fin - debut)); }
    std::size_t size() const { return n_; }
    const char* data() const { return o_; }
    void resize(std::size_t n) { n_ = n; }  // shrinks only
    void reserver(std::size_t k) {
        if (texte_.size() - n_ >= k) return;
        texte_.resize(std::max(texte_.size() * 2, n_ + k));
        o_ = texte_.data();
    }
    std::string finir() && {
        texte_.resize(n_);
        return std::move(texte_);
    }

private:
    std::string texte_;
    char* o_;
    std::size_t n_ = 0;
};

class Normaliseur {
public:
    Normaliseur(std::string_view texte, std::size_t profondeur_max)
        : p_(texte.data()), fin_(texte.data() + texte.size()), profondeur_max_(profondeur_max),
          sortie_(texte.size() + 64) {}

    std::optional<std::string> executer() {
        // A byte order mark is accepted at the very start only, as the reference parser does.
        if (fin_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
        if (!valeur()) return std::nullopt;
        espaces();
        if (p_ != fin_) return std::nullopt;
        return std::move(sortie_).finir();
    }

private:
    void espaces() {
        while (p_ != fin_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool valeur() {
        espaces();
        if (p_ == fin_) return false;
        switch (*p_) {
            case '{': return objet();
            case '[': return tableau();
            case '"': return chaine(nullptr);
            case 't': return litteral("true");
            case 'f': return litteral("false");
            case 'n': return litteral("null");
            default: return nombre();
        }
    }

    bool litteral(std::string_view mot) {
        if (static_cast<std::size_t>(fin_ - p_) < mot.size() || std::string_view(p_, mot.size()) != mot) return false;
        sortie_.append(mot);
        p_ += mot.size();
        return true;
    }

    bool tableau() {
        if (++profondeur_ > profondeur_max_) return false;
        ++p_;
        sortie_.push_back('[');
        espaces();
        if (p_ != fin_ && *p_ == ']') {
            ++p_;
        } else {
            for (;;) {
                if (!valeur()) return false;
                espaces();
                if (p_ == fin_) return false;
                if (*p_ == ']') {
                    ++p_;
                    break;
                }
                if (*p_ != ',') return false;
                ++p_;
                sortie_.push_back(',');
            }
        }
        sortie_.push_back(']');
        --profondeur_;
        return true;
    }

    bool objet() {
        if (++profondeur_ > profondeur_max_) return false;
        ++p_;
        const std::size_t debut_objet = sortie_.size();
        sortie_.push_back('{');
        const std::size_t premier = membres_.size();
        espaces();
        if (p_ != fin_ && *p_ == '}') {
            ++p_;
        } else {
            for (;;) {
                espaces();
                if (p_ == fin_ || *p_ != '"') return false;
                Membre membre;
                membre.debut = sortie_.size();
                membre.cle = p_ + 1;
                membre.debut_decodee = cles_decodees_.size();
                if (!chaine(&cles_decodees_)) return false;
                // Every escape decodes to at least one byte.
                membre.echappee = cles_decodees_.size() != membre.debut_decodee;
                membre.longueur_cle = membre.echappee ? cles_decodees_.size() - membre.debut_decodee
                                                      : static_cast<std::size_t>(p_ - 1 - membre.cle);
                membre.prefixe = prefixe_cle(cle(membre));
                espaces();
                if (p_ == fin_ || *p_ != ':') return false;
                ++p_;
                sortie_.push_back(':');
                if (!valeur()) return false;
                membre.fin = sortie_.size();
                membres_.push_back(std::move(membre));
                espaces();
                if (p_ == fin_) return false;
                if (*p_ == '}') {
                    ++p_;
                    break;
                }
                if (*p_ != ',') return false;
                ++p_;
                sortie_.push_back(',');
            }
        }
        ordonner(debut_objet, premier);
        if (membres_.size() > premier) cles_decodees_.resize(membres_[premier].debut_decodee);
        membres_.resize(premier);
        sortie_.push_back('}');
        --profondeur_;
        return true;
    }

    std::string_view cle(const Membre& m) const {
        return m.echappee ? std::string_view(cles_decodees_).substr(m.debut_decodee, m.longueur_cle)
                          : std::string_view(m.cle, m.longueur_cle);
    }

    // Byte order of the decoded keys. Zero padding keeps the prefixes' order right: of two keys equal
    // over their first eight bytes and both that short, the shorter is a prefix of the other.
    bool avant(const Membre& a, const Membre& b) const {
        if (a.prefixe != b.prefixe) return a.prefixe < b.prefixe;
        if (a.longueur_cle <= 8 && b.longueur_cle <= 8) return a.longueur_cle < b.longueur_cle;
        return cle(a) < cle(b);
    }

    bool meme_cle(const Membre& a, const Membre& b) const {
        return a.prefixe == b.prefixe && a.longueur_cle == b.longueur_cle && (a.longueur_cle <= 8 || cle(a) == cle(b));
    }

    // Puts the members written since `premier` in key order, keeping the last of equal keys. Nothing
    // moves when they already are (the usual case for text another normaliser wrote).
    void ordonner(std::size_t debut_objet, std::size_t premier) {
        const std::size_t n = membres_.size() - premier;
        const Membre* membres = membres_.data() + premier;
        bool trie = true;
        for (std::size_t i = 1; i < n && trie; ++i) trie = avant(membres[i - 1], membres[i]);
        if (trie) return;
        ordre_.clear();
        for (std::size_t i = 0; i < n; ++i) ordre_.push_back(membres + i);
        const auto precede = [this](const Membre* a, const Membre* b) { return avant(*a, *b); };
        if (n <= 32) {
            // Insertion sort: stable, and without allocation for the small objects of real values.
            for (std::size_t i = 1; i < n; ++i) {
                const Membre* m = ordre_[i];
                std::size_t j = i;
                for (; j > 0 && precede(m, ordre_[j - 1]); --j) ordre_[j] = ordre_[j - 1];
                ordre_[j] = m;
            }
        } else {
            std::stable_sort(ordre_.begin(), ordre_.end(), precede);
        }
        const std::size_t base = debut_objet + 1;
        copie_.assign(sortie_.data() + base, sortie_.size() - base);
        sortie_.resize(base);
        bool premier_ecrit = true;
        for (std::size_t i = 0; i < n; ++i) {
            // Of several members with one key, the last written wins.
            if (i + 1 < n && meme_cle(*ordre_[i + 1], *ordre_[i])) continue;
            if (!premier_ecrit) sortie_.push_back(',');
            premier_ecrit = false;
            sortie_.append(copie_.data() + (ordre_[i]->debut - base), ordre_[i]->fin - ordre_[i]->debut);
        }
    }

    static int hexa(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool quatre_hexa(std::uint32_t& valeur) {
        if (fin_ - p_ < 4) return false;
        valeur = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexa(p_[i]);
            if (h < 0) return false;
            valeur = valeur * 16 + static_cast<std::uint32_t>(h);
        }
        p_ += 4;
        return true;
    }

    // Length of the UTF-8 sequence starting at `p_` (a byte ≥ 0x80), 0 when it is not valid UTF-8.
    std::size_t sequence_utf8() const {
        const auto octet = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
        const auto suite = [&](std::ptrdiff_t i, unsigned bas = 0x80, unsigned haut = 0xBF) {
            return p_ + i < fin_ && octet(i) >= bas && octet(i) <= haut;
        };
        const unsigned c = octet(0);
        if (c >= 0xC2 && c <= 0xDF) return suite(1) ? 2 : 0;
        if (c == 0xE0) return suite(1, 0xA0) && suite(2) ? 3 : 0;
        if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return suite(1) && suite(2) ? 3 : 0;
        if (c == 0xED) return suite(1, 0x80, 0x9F) && suite(2) ? 3 : 0;
        if (c == 0xF0) return suite(1, 0x90) && suite(2) && suite(3) ? 4 : 0;
        if (c >= 0xF1 && c <= 0xF3) return suite(1) && suite(2) && suite(3) ? 4 : 0;
        if (c == 0xF4) return suite(1, 0x80, 0x8F) && suite(2) && suite(3) ? 4 : 0;
        return 0;
    }

    // A code point from an escape, written as the reference serialiser writes it.
    void ecrire_point(std::uint32_t point, std::string* decodee) {
        if (decodee) ajouter_utf8(*decodee, point);
        switch (point) {
            case '"': sortie_.append("\\\""); return;
            case '\\': sortie_.append("\\\\"); return;
            case '\b': sortie_.append("\\b"); return;
            case '\f': sortie_.append("\\f"); return;
            case '\n': sortie_.append("\\n"); return;
            case '\r': sortie_.append("\\r"); return;
            case '\t': sortie_.append("\\t"); return;
            default: break;
        }
        if (point < 0x20) {
            constexpr char chiffres[] = "0123456789abcdef";
            const char echappe[] = {'\\', 'u', '0', '0', chiffres[point >> 4], chiffres[point & 0xF]};
            sortie_.append(echappe, sizeof echappe);
            return;
        }
        ajouter_utf8(sortie_, point);
    }

    template <class Texte>
    static void ajouter_utf8(Texte& s, std::uint32_t point) {
        if (point < 0x80) {
            s.push_back(static_cast<char>(point));
        } else if (point < 0x800) {
            s.push_back(static_cast<char>(0xC0 | (point >> 6)));
            s.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        } else if (point < 0x10000) {
            s.push_back(static_cast<char>(0xE0 | (point >> 12)));
            s.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        } else {
            s.push_back(static_cast<char>(0xF0 | (point >> 18)));
            s.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        }
    }

    // A string, `p_` on its opening quote; `p_` ends past its closing quote. For a key with escapes,
    // `*decodee` receives its decoded text.
    bool chaine(std::string* decodee) {
        ++p_;
        sortie_.push_back('"');
        const char* morceau = p_;  // start of the bytes not yet copied to the output
        bool echappee = false;
        for (;;) {
            p_ = fin_texte_simple(p_, fin_);
            if (p_ == fin_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') break;
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const auto n = sequence_utf8();
                if (n == 0) return false;
                p_ += n;
                continue;
            }
            // An escape.
            sortie_.append(morceau, static_cast<std::size_t>(p_ - morceau));
            if (decodee) decodee->append(morceau, static_cast<std::size_t>(p_ - morceau));
            echappee = true;
            ++p_;
            if (p_ == fin_) return false;
            const char e = *p_++;
            std::uint32_t point = 0;
            switch (e) {
                case '"': point = '"'; break;
                case '\\': point = '\\'; break;
                case '/': point = '/'; break;
                case 'b': point = '\b'; break;
                case 'f': point = '\f'; break;
                case 'n': point = '\n'; break;
                case 'r': point = '\r'; break;
                case 't': point = '\t'; break;
                case 'u': {
                    if (!quatre_hexa(point)) return false;
                    if (point >= 0xDC00 && point <= 0xDFFF) return false;
                    if (point >= 0xD800 && point <= 0xDBFF) {
                        std::uint32_t bas = 0;
                        if (fin_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                        p_ += 2;
                        if (!quatre_hexa(bas) || bas < 0xDC00 || bas > 0xDFFF) return false;
                        point = 0x10000 + ((point - 0xD800) << 10) + (bas - 0xDC00);
                    }
                    break;
                }
                default: return false;
            }
            ecrire_point(point, decodee);
            morceau = p_;
        }
        if (echappee && decodee) decodee->append(morceau, static_cast<std::size_t>(p_ - morceau));
        ++p_;
        sortie_.append_court(morceau, static_cast<std::size_t>(p_ - morceau), fin_);  // the closing quote too
        return true;
    }

    // The first byte from `p` that ends a run of plain printable ASCII, or `fin`; sixteen bytes at a
    // time while it can (on locals: the output's writes would otherwise make the compiler store the
    // cursor at every step).
    static const char* fin_texte_simple(const char* p, const char* fin) {
        while (fin - p >= 16) {
            if (const unsigned masque = octets_speciaux(p)) return p + std::countr_zero(masque);
            p += 16;
        }
        while (p != fin) {
            const auto c = static_cast<unsigned char>(*p);
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) return p;
            ++p;
        }
        return fin;
    }

    // One bit per byte of the 16 at `p` that ends a plain run: a control byte, a quote, a backslash or a
    // byte that is not ASCII.
    static unsigned octets_speciaux(const char* p) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Signed, bytes from 0x80 are negative: one comparison finds controls and non-ASCII bytes.
        const __m128i controle_ou_haut = _mm_cmplt_epi8(x, _mm_set1_epi8(0x20));
        const __m128i guillemet = _mm_cmpeq_epi8(x, _mm_set1_epi8('"'));
        const __m128i barre = _mm_cmpeq_epi8(x, _mm_set1_epi8('\\'));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(controle_ou_haut, _mm_or_si128(guillemet, barre))));
    }

    static bool chiffre(char c) { return c >= '0' && c <= '9'; }

    bool nombre() {
        const char* debut = p_;
        if (p_ != fin_ && *p_ == '-') ++p_;
        if (p_ == fin_) return false;
        if (*p_ == '0') {
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (p_ != fin_ && chiffre(*p_)) ++p_;
        } else {
            return false;
        }
        bool entier = true;
        if (p_ != fin_ && *p_ == '.') {
            entier = false;
            ++p_;
            if (p_ == fin_ || !chiffre(*p_)) return false;
            while (p_ != fin_ && chiffre(*p_)) ++p_;
        }
        if (p_ != fin_ && (*p_ == 'e' || *p_ == 'E')) {
            entier = false;
            ++p_;
            if (p_ != fin_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == fin_ || !chiffre(*p_)) return false;
            while (p_ != fin_ && chiffre(*p_)) ++p_;
        }
        std::array<char, 64> tampon{};
        if (entier && p_ - debut <= 18) {
            // Fits in 64 bits whatever its sign, and is written back as it came, "-0" apart.
            if (p_ - debut == 2 && debut[0] == '-' && debut[1] == '0') sortie_.push_back('0');
            else sortie_.append_court(debut, static_cast<std::size_t>(p_ - debut), fin_);
            return true;
        }
        if (entier) {
            // Integers keep their value as a signed or unsigned 64-bit number; past that they become
            // doubles, as in the reference parser.
            if (*debut == '-') {
                std::int64_t v = 0;
                const auto [q, erreur] = std::from_chars(debut, p_, v);
                if (erreur == std::errc() && q == p_) {
                    const auto r = std::to_chars(tampon.data(), tampon.data() + tampon.size(), v);
                    sortie_.append(tampon.data(), r.ptr);
                    return true;
                }
            } else {
                std::uint64_t v = 0;
                const auto [q, erreur] = std::from_chars(debut, p_, v);
                if (erreur == std::errc() && q == p_) {
                    sortie_.append(debut, p_);
                    return true;
                }
            }
        }
        const double v = double_json(std::string_view(debut, static_cast<std::size_t>(p_ - debut)));
        if (!std::isfinite(v)) return false;
        char* ecrit = nlohmann::detail::to_chars(tampon.data(), tampon.data() + tampon.size(), v);
        // Room for the rest of the text stays ahead of the cursor: "1e5" comes out as "100000.0".
        sortie_.reserver(static_cast<std::size_t>(ecrit - tampon.data()) + static_cast<std::size_t>(fin_ - p_) + 64);
        sortie_.append(tampon.data(), ecrit);
        return true;
    }

    const char* p_;
    const char* fin_;
    std::size_t profondeur_max_;
    std::size_t profondeur_ = 0;
    Sortie sortie_;
    std::vector<Membre> membres_;  // the members of every object still open, innermost last
    std::string cles_decodees_;    // the keys with escapes of those members
    std::vector<const Membre*> ordre_;
    std::string copie_;
};

}  // namespace

std::optional<std::string> normaliser_json(std::string_view texte, std::size_t profondeur_max) {
    return Normaliseur(texte, profondeur_max).executer();
}
