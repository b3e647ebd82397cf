#include "obs/client/requetes_en_vol.hpp"

#include <charconv>

namespace obs {

void RequetesEnVol::ajouter(std::unique_ptr<Attente> attente) {
    const std::uint64_t numero = attente->numero;
    const auto [it, inseree] = table_.emplace(numero, std::move(attente));
    if (!inseree) return;  // numbers never repeat
    Attente& a = *it->second;
    Attente* avant = dernier_;
    while (avant && avant->echeance > a.echeance) avant = avant->precedent;
    a.precedent = avant;
    a.suivant = avant ? avant->suivant : premier_;
    (a.suivant ? a.suivant->precedent : dernier_) = &a;
    (avant ? avant->suivant : premier_) = &a;
}

void RequetesEnVol::delier(Attente& a) {
    (a.precedent ? a.precedent->suivant : premier_) = a.suivant;
    (a.suivant ? a.suivant->precedent : dernier_) = a.precedent;
    a.precedent = a.suivant = nullptr;
}

std::unique_ptr<Attente> RequetesEnVol::retirer(std::uint64_t numero) {
    auto it = table_.find(numero);
    if (it == table_.end()) return nullptr;
    auto attente = std::move(it->second);
    table_.erase(it);
    delier(*attente);
    return attente;
}

std::vector<std::unique_ptr<Attente>> RequetesEnVol::echues(time_point maintenant) {
    std::vector<std::unique_ptr<Attente>> dues;
    while (premier_ && premier_->echeance <= maintenant) dues.push_back(retirer(premier_->numero));
    return dues;
}

std::vector<std::unique_ptr<Attente>> RequetesEnVol::tout_retirer() {
    std::vector<std::unique_ptr<Attente>> toutes;
    toutes.reserve(table_.size());
    while (premier_) toutes.push_back(retirer(premier_->numero));
    return toutes;
}

std::optional<RequetesEnVol::time_point> RequetesEnVol::premiere_echeance() const {
    if (!premier_) return std::nullopt;
    return premier_->echeance;
}

std::optional<std::uint64_t> numero_requete(std::string_view id) {
    constexpr std::string_view prefixe = "qiv-";
    if (!id.starts_with(prefixe)) return std::nullopt;
    id.remove_prefix(prefixe.size());
    std::uint64_t numero = 0;
    const auto [fin, ec] = std::from_chars(id.data(), id.data() + id.size(), numero);
    if (ec != std::errc() || fin != id.data() + id.size() || id.empty() || (id.size() > 1 && id.front() == '0')) {
        return std::nullopt;
    }
    return numero;
}

}  // namespace obs
