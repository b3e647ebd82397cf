#include "features/speedrun/memory/signature_scanner/signature_scanner.hpp"

#include <cstring>
#include <memory>

#include "lib/caracteres/caracteres.hpp"
#include "features/speedrun/engine/pont_memoire/pont_memoire.hpp"

namespace speedrun {
namespace {

std::optional<std::uint8_t> chiffre_hexa(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

// A pair that is not a wildcard: two hexadecimal digits, or "+" and one.
std::uint8_t octet_paire(char32_t a, char32_t b) {
    const auto bas = chiffre_hexa(b);
    if (!bas) return 0;
    if (a == '+') return *bas;
    const auto haut = chiffre_hexa(a);
    return haut ? static_cast<std::uint8_t>(*haut << 4 | *bas) : 0;
}

// How many positions are tried between two looks at the script call's bound.
constexpr std::size_t pas_controle = 4u << 20;

bool correspond(const std::uint8_t* donnees, const MotifSignature& motif) {
    for (std::size_t i = 0; i < motif.bytes.size(); ++i) {
        if (!motif.mask[i] && donnees[i] != motif.bytes[i]) return false;
    }
    return true;
}

// The lowest position where the signature matches. The first fixed byte is looked for with memchr: the
// positions it skips could not have matched.
std::optional<std::size_t> premiere_position(const std::uint8_t* donnees, std::size_t taille, const MotifSignature& motif) {
    const std::size_t n = motif.bytes.size();
    std::size_t fixe = 0;
    while (fixe < n && motif.mask[fixe]) ++fixe;
    const std::size_t derniere = taille - n;
    std::size_t prochain_controle = 0;
    for (std::size_t p = 0; p <= derniere;) {
        if (p >= prochain_controle) {
            if (appel_a_abandonner()) return std::nullopt;
            prochain_controle = p + pas_controle;
        }
        if (fixe < n) {
            const void* trouve = std::memchr(donnees + p + fixe, motif.bytes[fixe], derniere - p + 1);
            if (trouve == nullptr) return std::nullopt;
            p = static_cast<std::size_t>(static_cast<const std::uint8_t*>(trouve) - donnees) - fixe;
        }
        if (correspond(donnees + p, motif)) return p;
        ++p;
    }
    return std::nullopt;
}

}  // namespace

MotifSignature parser_motif(std::string_view texte, std::int32_t offset) {
    std::vector<char32_t> caracteres_gardes;
    for (std::size_t pos = 0; pos < texte.size();) {
        const auto c = caracteres::lire(texte, pos);
        if (!caracteres::est_espace_unicode(c.valeur)) caracteres_gardes.push_back(c.valeur);
        pos += c.taille;
    }
    MotifSignature motif;
    motif.offset = offset;
    for (std::size_t i = 0; i + 1 < caracteres_gardes.size(); i += 2) {
        const char32_t a = caracteres_gardes[i], b = caracteres_gardes[i + 1];
        const bool joker = a == '?' || b == '?';
        motif.bytes.push_back(joker ? 0 : octet_paire(a, b));
        motif.mask.push_back(joker);
    }
    return motif;
}

std::optional<std::uint64_t> scanner_motif(MemoireProcessus& process, std::uint64_t adresse, std::uint64_t taille,
                                           std::span<const MotifSignature> signatures) {
    if (taille > taille_max_scan) return std::nullopt;
    const auto n = static_cast<std::size_t>(taille);
    // Left uninitialised: the read fills every byte or the scan stops.
    const std::unique_ptr<std::uint8_t[]> donnees(new std::uint8_t[n == 0 ? 1 : n]);
    if (n > 0 && !process.lire_memoire(adresse, {donnees.get(), n})) return std::nullopt;
    for (const auto& motif : signatures) {
        if (motif.bytes.empty() || motif.bytes.size() > n) continue;
        if (const auto p = premiere_position(donnees.get(), n, motif)) {
            return adresse + *p + static_cast<std::uint64_t>(static_cast<std::int64_t>(motif.offset));
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> sigscan_pont(std::uint64_t adresse, std::uint64_t taille,
                                          std::span<const CibleSignature> cibles) {
    const auto process = processus_courant();
    if (!process) return std::nullopt;
    // Each pattern byte is exact unless its wildcard flag is there and true; flags past the pattern are
    // ignored.
    std::vector<MotifSignature> signatures;
    signatures.reserve(cibles.size());
    for (const auto& cible : cibles) {
        MotifSignature motif{cible.pattern, std::vector<bool>(cible.pattern.size(), false), cible.offset};
        for (std::size_t i = 0; i < cible.pattern.size() && i < cible.mask.size(); ++i) motif.mask[i] = cible.mask[i];
        for (std::size_t i = 0; i < motif.bytes.size(); ++i) {
            if (motif.mask[i]) motif.bytes[i] = 0;
        }
        signatures.push_back(std::move(motif));
    }
    return scanner_motif(*process, adresse, taille, signatures);
}

}  // namespace speedrun
