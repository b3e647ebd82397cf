#pragma once
// The obs-websocket 5 message layer: the envelope, the records read from OBS, the two messages written to
// it (Identify and Request) and the authentication string. Pure functions: no I/O, no log, no state.
//
// Decoding failures carry the reader's message ("missing field `d`", "invalid type: null, expected a
// string"…); callers put their own prefix in front. Messages about an envelope text end with its
// position (" at line 1 column 8"); messages about a JSON value have none.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace obs {

enum OpObs : std::uint8_t {
    op_hello = 0,
    op_identify = 1,
    op_identified = 2,
    op_event = 5,
    op_request = 6,
    op_request_response = 7,
};

// The envelope as it is read: `d` is decoded once `op` has been looked at.
struct ReponseObs {
    std::uint8_t op = 0;
    Json d;
};

struct Authentification {
    std::string challenge;
    std::string salt;
};

// The `d` of Hello.
struct DonneesAuthentification {
    std::optional<Authentification> authentication;
};

struct DonneesEvenement {
    std::string eventType;
    Json eventData;  // null when OBS sent none
};

struct EvenementStreamState {
    bool outputActive = false;
    std::string outputState;
    std::uint64_t outputBytes = 0;
    std::uint64_t outputDuration = 0;
};

struct EvenementRecordState {
    bool outputActive = false;
    std::string outputState;
    std::string outputPath;  // empty when OBS sends null (a recording not yet stopped)
    std::uint64_t outputBytes = 0;
    std::uint64_t outputDuration = 0;
};

struct EvenementSceneChange {
    std::string sceneName;
};

struct SceneItem {
    std::string sceneName;
    std::uint32_t sceneIndex = 0;
};

// The `responseData` of "GetSceneList".
struct ReponseScenes {
    std::string currentProgramSceneName;
    std::vector<SceneItem> scenes;
};

}  // namespace obs

struct StatutRequete {
    bool result = false;
    std::uint32_t code = 0;
    std::optional<std::string> comment;  // absent differs from empty
};

// A reply's `responseData`, kept as the JSON text OBS wrote (already checked) and parsed the first time it
// is read: most requests are sent for their outcome, and some replies carry kilobytes nobody looks at.
// One owner at a time, like any value: reading it is not safe from two threads at once.
class DonneesDifferees {
public:
    DonneesDifferees() = default;  // null
    DonneesDifferees(Json valeur) : valeur_(std::move(valeur)) {}
    // `texte`: one JSON value that the reader has checked; empty reads as null.
    static DonneesDifferees depuis_texte(std::string texte);

    const Json& valeur() const;
    Json& valeur();

private:
    mutable std::string texte_;
    mutable std::optional<Json> valeur_;
};

// One reply of OBS to a request: callers read `responseData` (null when OBS sent none).
struct DonneesReponseRequete {
    std::string requestType;
    std::string requestId;
    StatutRequete requestStatus;
    DonneesDifferees responseData;
};

namespace obs {

// The text of one text frame → the envelope.
Resultat<ReponseObs> lire_enveloppe(std::string_view texte);

Resultat<DonneesAuthentification> decoder_donnees_authentification(const Json& valeur);
Resultat<DonneesReponseRequete> decoder_reponse_requete(Json&& valeur);
// The text of one text frame → the reply it carries, with `responseData` left unparsed; none when the text
// is anything else, or when it needs the general reading (`lire_enveloppe`, then `decoder_reponse_requete`)
// to say what it holds (a key repeated…): where this gives a reply, that reading gives the same one.
std::optional<DonneesReponseRequete> lire_reponse_requete(std::string_view texte);
Resultat<DonneesEvenement> decoder_evenement(Json&& valeur);
Resultat<EvenementStreamState> decoder_stream_state(const Json& valeur);
Resultat<EvenementRecordState> decoder_record_state(const Json& valeur);
Resultat<EvenementSceneChange> decoder_scene_change(const Json& valeur);
Resultat<ReponseScenes> decoder_reponse_scenes(const Json& valeur);

// The Request message: `{"op":6,"d":{"requestData":…,"requestId":…,"requestType":…}}`, the keys of `d`
// and of every object inside the data in ascending byte order; a null `donnees` leaves `requestData` out.
// Fails ("Sérialisation requête : {}") only on text that is not UTF-8.
Resultat<std::string> texte_requete(std::string_view type, std::string_view id, const Json& donnees);

// The same message written before its id is known, in the two parts around the id's number: the text is
// `debut` + "{numero}" + `fin` for the id "qiv-{numero}".
struct TexteRequete {
    std::string debut;
    std::string fin;
};
Resultat<TexteRequete> texte_requete_sans_numero(std::string_view type, const Json& donnees);

// The version of obs-websocket's protocol this client speaks: what Identify asks for, and what OBS must
// say it chose in Identified.
inline constexpr std::uint32_t version_rpc = 1;

// The Identify message, `authentication` only when given.
std::string texte_identify(std::optional<std::string_view> authentification);

// The protocol version held under `cle` ("rpcVersion" in Hello's `d`, "negotiatedRpcVersion" in
// Identified's): none when `d` does not hold it as an unsigned integer.
std::optional<std::uint32_t> lire_version_rpc(const Json& d, std::string_view cle);

// Base64(SHA-256(Base64(SHA-256(mot de passe + sel)) + défi)): 44 characters. Intermediates are wiped.
std::string calculer_authentification(std::string_view mot_de_passe, std::string_view sel, std::string_view defi);

// A JSON value written compactly with the keys of every object in ascending byte order.
std::string ecrire_trie(const Json& valeur);

}  // namespace obs
