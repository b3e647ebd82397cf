#include "hote/lot_evenements.hpp"

#include "hote/capacites.hpp"
#include "lib/json.hpp"

bool LotEvenements::ajouter(EvenementPage evenement) {
    emetteur_.envoyer(std::move(evenement));
    return !planifie_.exchange(true);
}

std::vector<EvenementPage> LotEvenements::prendre() {
    planifie_ = false;
    std::vector<EvenementPage> lot;
    while (auto evenement = attente_.essayer()) lot.push_back(std::move(*evenement));
    return lot;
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
