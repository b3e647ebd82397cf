#include "features/lecteur_musique/audio_obs.hpp"

#include "lib/journal.hpp"
#include "obs/entrees.hpp"

namespace lecteur_musique {

asio::awaitable<Resultat<std::string>> lecteur_musique_configurer_audio(std::shared_ptr<ObsClient> client,
                                                                        double volume,
                                                                        std::optional<std::string> source_id) {
    std::string source;
    if (source_id && !source_id->empty() && *source_id != nom_source_musique) {
        source = std::move(*source_id);
    } else {
        source = std::string(nom_source_musique);
        // The input outlives the program in OBS: the next run takes it back instead of failing to create it.
        const std::string scene(scene_programme::NOM_SCENE_PROGRAMME);
        auto preparation = obs::assurer_sortie_audio(*client, scene, source, obs::reglages_son_programme());
        auto issue = co_await std::move(preparation);
        if (!issue) co_return echec(std::move(issue.error()));
        if (*issue == obs::IssueSortieAudio::creee) {
            journal::info(cible, "[LecteurMusique] Source {} créée", obs::genre_sortie_audio);
        } else {
            journal::info(cible, "[LecteurMusique] Source '{}' déjà présente dans OBS — réutilisée", source);
            if (*issue == obs::IssueSortieAudio::replacee) {
                journal::info(cible, "[LecteurMusique] Source '{}' absente de la scène '{}' — ajoutée", source, scene);
            }
        }
    }
    auto reglage = obs::regler_volume(*client, source, volume);
    auto borne = co_await std::move(reglage);
    if (!borne) co_return echec(std::move(borne.error()));
    journal::info(cible, "[LecteurMusique] Audio configuré : source='{}', volume={}", source, *borne);
    co_return source;
}

asio::awaitable<Resultat<std::vector<obs::EntreeListee>>> lecteur_musique_lister_sources_audio(std::shared_ptr<ObsClient> client) {
    auto liste = obs::entrees_du_genre(*client, std::string(obs::genre_sortie_audio));
    auto sources = co_await std::move(liste);
    if (!sources) co_return echec(std::move(sources.error()));
    journal::info(cible, "[LecteurMusique] {} source(s) audio trouvée(s)", sources->size());
    co_return std::move(*sources);
}

asio::awaitable<Resultat<void>> lecteur_musique_restaurer_audio(std::shared_ptr<ObsClient>) {
    journal::info(cible, "[LecteurMusique] Audio restauré (no-op pour l'instant)");
    co_return Resultat<void>{};
}

}  // namespace lecteur_musique
