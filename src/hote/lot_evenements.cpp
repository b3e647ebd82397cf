#include "hote/lot_evenements.hpp"

#include "hote/capacites.hpp"
#include "lib/json.hpp"

bool LotEvenements::ajouter(EvenementPage evenement) {
    std::lock_guard verrou(mutex_);
    attente_.push_back(std::move(evenement));
    if (planifie_) return false;
    planifie_ = true;
    return true;
}

std::vector<EvenementPage> LotEvenements::prendre() {
    std::lock_guard verrou(mutex_);
    planifie_ = false;
    return std::exchange(attente_, {});
}

std::string script_livraison(const std::vector<EvenementPage>& lot, std::string_view label) {
    std::string script;
    for (const auto& e : lot) {
        if ((e.label && *e.label != label) || !capacites::evenement_permis(e.nom, label)) continue;
        script += script.empty() ? "window.__QIV__&&window.__QIV__.recevoirLot([[" : ",[";
        script += json_compact(Json(e.nom));
        script += ',';
        script += e.charge;
        script += ']';
    }
    if (!script.empty()) script += "]);";
    return script;
}
