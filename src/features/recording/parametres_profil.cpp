// The current profile's settings and the recording folder. Silent commands: OBS's answer, or its error
// text unchanged, is all the page gets.

#include <algorithm>
#include <cctype>

#include "features/recording/commandes.hpp"
#include "features/recording/reponses.hpp"
#include "obs/production.hpp"

namespace recording {

namespace {

Json donnees_parametre(std::string categorie, std::string nom) {
    Json donnees = Json::object();
    donnees["parameterCategory"] = std::move(categorie);
    donnees["parameterName"] = std::move(nom);
    return donnees;
}

asio::awaitable<Resultat<std::string>> lire_parametre(ObsClient& client, std::string categorie, std::string nom) {
    Json donnees = donnees_parametre(std::move(categorie), std::move(nom));
    auto reponse = co_await production::interroger(client, "GetProfileParameter", decoder_profile_parameter,
                                                   std::move(donnees));
    if (!reponse) co_return echec(std::move(reponse.error()));
    co_return reponse->parameterValue.value_or("");
}

asio::awaitable<Resultat<void>> ecrire_parametre(ObsClient& client, std::string categorie, std::string nom,
                                                 std::string valeur) {
    Json donnees = donnees_parametre(std::move(categorie), std::move(nom));
    donnees["parameterValue"] = std::move(valeur);  // always a string, also "" and "true"
    co_return co_await production::agir(client, "SetProfileParameter", std::move(donnees));
}

bool egal_sans_casse(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

struct ParametreProfil {
    std::string categorie;
    std::string nom;
};

// Where the profile keeps the folder that the next recording goes to, as OBS itself reads it: the simple
// output mode's "FilePath", or in the advanced mode the standard recording's "RecFilePath" or the custom
// FFmpeg output's "FFFilePath".
asio::awaitable<Resultat<ParametreProfil>> parametre_dossier_record(ObsClient& client) {
    auto mode = co_await lire_parametre(client, "Output", "Mode");
    if (!mode) co_return echec(std::move(mode.error()));
    if (!egal_sans_casse(*mode, "Advanced")) co_return ParametreProfil{"SimpleOutput", "FilePath"};
    auto genre = co_await lire_parametre(client, "AdvOut", "RecType");
    if (!genre) co_return echec(std::move(genre.error()));
    if (egal_sans_casse(*genre, "FFmpeg")) co_return ParametreProfil{"AdvOut", "FFFilePath"};
    co_return ParametreProfil{"AdvOut", "RecFilePath"};
}

// True only when OBS's list of requests is known and lacks `type_requete`.
asio::awaitable<bool> requete_inconnue(ObsClient& client, std::string_view type_requete) {
    auto version = co_await production::interroger(client, "GetVersion", decoder_version);
    if (!version) co_return false;
    co_return std::ranges::find(version->availableRequests, type_requete) == version->availableRequests.end();
}

}  // namespace

asio::awaitable<Resultat<std::string>> obs_lire_parametre_profil(std::shared_ptr<ObsClient> client,
                                                                 std::string categorie, std::string nom) {
    co_return co_await lire_parametre(*client, std::move(categorie), std::move(nom));
}

asio::awaitable<Resultat<void>> obs_ecrire_parametre_profil(std::shared_ptr<ObsClient> client, std::string categorie,
                                                            std::string nom, std::string valeur) {
    co_return co_await ecrire_parametre(*client, std::move(categorie), std::move(nom), std::move(valeur));
}

asio::awaitable<Resultat<std::string>> obs_lire_dossier_record(std::shared_ptr<ObsClient> client) {
    auto reponse = co_await production::interroger(*client, "GetRecordDirectory", decoder_record_directory);
    if (!reponse) co_return echec(std::move(reponse.error()));
    co_return reponse->recordDirectory.value_or("");
}

asio::awaitable<Resultat<void>> obs_definir_dossier_record(std::shared_ptr<ObsClient> client, std::string dossier) {
    Json donnees = Json::object();
    donnees["recordDirectory"] = dossier;
    auto defini = co_await production::agir(*client, "SetRecordDirectory", std::move(donnees));
    if (defini) co_return defini;
    // Any other refusal (a recording running, a bad folder) is OBS's answer to pass on.
    const bool inconnue = co_await requete_inconnue(*client, "SetRecordDirectory");
    if (!inconnue) co_return defini;
    auto parametre = co_await parametre_dossier_record(*client);
    if (!parametre) co_return echec(std::move(parametre.error()));
    co_return co_await ecrire_parametre(*client, std::move(parametre->categorie), std::move(parametre->nom),
                                        std::move(dossier));
}

}  // namespace recording
