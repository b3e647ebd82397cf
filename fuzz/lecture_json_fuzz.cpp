// libFuzzer target: any byte string as a frame OBS (or any service) sends, read by the one-pass record
// reader. Its reference is the tree: the text parsed whole by nlohmann-json, then the same record read
// from that tree. Wherever the tree parse accepts the text, the reader must give the same record or the
// same refusal of its fields; wherever the parse refuses it, so must the reader. Seeded with frames a
// real OBS sent, and with frames nested at, past and far past the readers' depth bound.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>
#include <string_view>

#include "lib/json.hpp"
#include "lib/lecture_json.hpp"
#include "silence.hpp"

namespace {

using namespace lecture_json;

// Every kind of field, at every presence, nested as OBS's replies nest them.
constexpr Champ champs_statut[] = {{"result", Genre::booleen}, {"code", Genre::u32}, {"comment", Genre::texte, Presence::nul_ou_absent}};
constexpr Schema statut{"StatutRequete", champs_statut, Forme::objet};
constexpr Champ champs_element[] = {{"sceneItemId", Genre::u64}, {"sceneItemIndex", Genre::i64, Presence::facultative},
                                    {"inputKind", Genre::texte, Presence::nul_ou_absent}};
constexpr Schema element{"Element", champs_element};
constexpr Champ champs_donnees[] = {
    {"requestType", Genre::texte, Presence::facultative},
    {"requestId", Genre::texte, Presence::facultative},
    {"requestStatus", Genre::enregistrement, Presence::facultative, &statut},
    {"responseData", Genre::valeur, Presence::facultative},
    {"eventType", Genre::texte, Presence::facultative},
    {"eventIntent", Genre::u32, Presence::facultative},
    {"eventData", Genre::valeur, Presence::nul_ou_absent},
    {"rpcVersion", Genre::u8, Presence::facultative},
    {"negotiatedRpcVersion", Genre::u16, Presence::facultative},
    {"obsWebSocketVersion", Genre::texte, Presence::facultative},
    {"sceneItems", Genre::liste, Presence::facultative, &element},
    {"availableRequests", Genre::textes, Presence::facultative},
    {"cpuUsage", Genre::f64, Presence::facultative},
    {"activeFps", Genre::f32, Presence::facultative},
};
constexpr Schema donnees{"Donnees", champs_donnees};
constexpr Champ champs_enveloppe[] = {{"op", Genre::u8}, {"d", Genre::enregistrement, Presence::requise, &donnees}};
constexpr Schema enveloppe{"Enveloppe", champs_enveloppe, Forme::objet};
// The envelope as the client reads every frame first: the data kept whole.
constexpr Champ champs_enveloppe_brute[] = {{"op", Genre::u8}, {"d", Genre::valeur}};
constexpr Schema enveloppe_brute{"ReponseObs", champs_enveloppe_brute, Forme::objet};

// The reader refuses a text nested deeper than its limit, which the tree's parse takes.
bool trop_profond(const Resultat<Json>& lu) {
    return !lu && lu.error().starts_with("recursion limit exceeded");
}

void comparer(std::string_view texte, const Json* arbre, const Schema& schema) {
    const auto lu = lire_enregistrement_texte(texte, schema, CleRepetee::refusee);
    if (trop_profond(lu)) return;
    if (!arbre) {
        if (lu) std::abort();  // a text the parse refuses
        return;
    }
    const auto reference = lire_enregistrement(*arbre, schema);
    if (lu.has_value() != reference.has_value()) std::abort();
    if (lu && *lu != *reference) std::abort();
}

// A number beyond the double range: the reader reads it as infinity (strtod's value), which the tree's
// parse refuses. No reference then.
bool infini_dans(const Json& valeur) {
    if (valeur.is_number_float()) return !std::isfinite(valeur.get<double>());
    if (valeur.is_structured()) {
        for (const auto& element : valeur) {
            if (infini_dans(element)) return true;
        }
    }
    return false;
}

// A key repeated in an object: the tree keeps its last value unread, where the reader checks each one
// as it comes (and refuses a repeated field where asked). No reference then.
bool cle_repetee(std::string_view texte) {
    std::vector<std::set<std::string>> ouverts;
    bool repetee = false;
    (void)Json::parse(
        texte,
        [&](int, Json::parse_event_t evenement, Json& lu) {
            if (evenement == Json::parse_event_t::object_start) ouverts.emplace_back();
            if (evenement == Json::parse_event_t::object_end && !ouverts.empty()) ouverts.pop_back();
            if (evenement == Json::parse_event_t::key && !ouverts.empty()) {
                repetee = repetee || !ouverts.back().insert(lu.get<std::string>()).second;
            }
            return true;
        },
        false);
    return repetee;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    const std::string_view texte(reinterpret_cast<const char*>(octets), taille);
    // The tree's parse takes a NUL byte for the end of the text ("1\0garbage"); no JSON text holds one.
    if (texte.find('\0') != std::string_view::npos) {
        if (lire_valeur_texte(texte)) std::abort();
        return 0;
    }
    const auto valeur = lire_valeur_texte(texte);
    if (valeur && infini_dans(*valeur)) return 0;
    const Json arbre = Json::parse(texte, nullptr, false);
    const Json* reference = arbre.is_discarded() ? nullptr : &arbre;
    if (reference && cle_repetee(texte)) reference = nullptr;

    if (!trop_profond(valeur)) {
        // A value keeps the last of a repeated key, as the tree does.
        if (valeur.has_value() != !arbre.is_discarded()) std::abort();
        if (valeur && *valeur != arbre) std::abort();
    }
    // The program's tree parse with its depth bound: the tree's value wherever the text nests less deep
    // than the bound, and the one-pass reader's refusal wherever it nests deeper.
    const auto borne = analyser_json(texte);
    if (trop_profond(valeur) && borne) std::abort();
    if (arbre.is_discarded() && borne) std::abort();
    if (!arbre.is_discarded() && !trop_profond(valeur) && (!borne || *borne != arbre)) std::abort();

    if (reference || arbre.is_discarded()) {
        comparer(texte, reference, enveloppe_brute);
        comparer(texte, reference, enveloppe);
        comparer(texte, reference, donnees);
    }
    // A repeated key read from text is refused where asked, and only then.
    const auto sans_doublon = lire_enregistrement_texte(texte, enveloppe_brute, CleRepetee::refusee);
    const auto avec_doublon = lire_enregistrement_texte(texte, enveloppe_brute, CleRepetee::derniere);
    if (sans_doublon && (!avec_doublon || *sans_doublon != *avec_doublon)) std::abort();
    return 0;
}
