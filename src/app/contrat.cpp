#include "app/contrat.hpp"

#include "features/auto_config/auto_config.hpp"
#include "features/camera/commandes.hpp"
#include "features/camera/devices.hpp"
#include "features/chat/twitch/irc/evenements.hpp"
#include "features/diagnostic/commandes.hpp"
#include "features/diagnostic/test_http.hpp"
#include "features/input_viewer/capture.hpp"
#include "features/input_viewer/manettes.hpp"
#include "features/lancement_applications/applications.hpp"
#include "features/lancement_applications/commandes.hpp"
#include "features/medias/openverse.hpp"
#include "features/obs_config/config_websocket.hpp"
#include "features/obs_connexion/commandes.hpp"
#include "features/profils/reponses.hpp"
#include "features/raccourcis_clavier/raccourcis.hpp"
#include "features/recording/reponses.hpp"
#include "features/reseau_social/amis.hpp"
#include "features/reseau_social/enregistrements.hpp"
#include "features/sources/reponses.hpp"
#include "features/speedrun/asl/lss/run_lss.hpp"
#include "features/speedrun/engine/timer/evenements.hpp"
#include "features/streaming/reponses.hpp"
#include "features/twitch/abonnements.hpp"
#include "features/twitch/clips.hpp"
#include "features/twitch/enregistrements_oauth.hpp"
#include "features/twitch/moderation.hpp"
#include "features/twitch/oauth.hpp"
#include "features/twitch/utilisateurs.hpp"
#include "features/twitch_config/chaine.hpp"
#include "hote/fermeture_page.hpp"
#include "hote/glisser_deposer.hpp"
#include "lib/commandes/catalogue.hpp"
#include "lib/contrat/lu.hpp"
#include "obs/client/evenements.hpp"
#include "serveur/import_medias.hpp"
#include "twitch/avatars.hpp"

namespace {

using contrat::argument;
using contrat::commande;
using contrat::ListeLue;
using contrat::Lu;
using std::optional;
using std::string;
using std::vector;

constexpr contrat::ArgumentDeclare arguments_raccourcis[] = {
    argument<vector<raccourcis_clavier::Raccourci>>("raccourcis"),
};

constexpr contrat::CommandeDeclaree commandes[] = {
    // Application shell
    commande<void>("app_quitter"),
    commande<void>("app_redemarrer"),
    commande<void>("reinitialiser_toutes_donnees"),
    commande<void>("diffusion_rafraichir"),
    commande<void>("ouvrir_url"),
    commande<diagnostic::InfosSysteme>("diagnostic_infos_systeme"),
    commande<diagnostic::ResultatTestHttp>("diagnostic_test_http"),
    commande<diagnostic::ResultatTestHttpCorps>("diagnostic_test_http_body"),
    commande<optional<string>>("diagnostic_kind_source"),
    commande<vector<diagnostic::ProcessusPort>>("diagnostic_netstat_port"),
    commande<string>("diagnostic_url_diffusion"),
    commande<optional<std::uint16_t>>("diagnostic_port_serveur"),
    // OBS connection
    commande<void>("obs_connecter"),
    commande<void>("obs_deconnecter"),
    commande<obs_connexion::ListeScenes>("obs_lister_scenes"),
    commande<void>("obs_changer_scene"),
    commande<obs_config::ConfigWebsocket>("obs_lire_config_websocket"),
    // OBS production controls
    commande<profils::ListeProfils>("obs_lister_profils"),
    commande<void>("obs_changer_profil"),
    commande<void>("obs_creer_profil"),
    commande<void>("obs_supprimer_profil"),
    commande<string>("obs_lire_parametre_profil"),
    commande<void>("obs_ecrire_parametre_profil"),
    commande<string>("obs_lire_dossier_record"),
    commande<void>("obs_definir_dossier_record"),
    commande<recording::StatutRecord>("obs_statut_record"),
    commande<void>("obs_start_record"),
    commande<void>("obs_stop_record"),
    commande<void>("obs_pause_record"),
    commande<void>("obs_reprendre_record"),
    commande<streaming::ConfigStream>("obs_lire_config_stream"),
    commande<void>("obs_ecrire_config_stream"),
    commande<streaming::StatutStream>("obs_statut_stream"),
    commande<void>("obs_start_stream"),
    commande<void>("obs_stop_stream"),
    commande<streaming::StatistiquesStream>("obs_stats_stream"),
    commande<string>("obs_capturer_source"),
    commande<vector<sources::EntreeSource>>("obs_lister_sources_scene"),
    // Overlay server and broadcast page
    commande<void>("pousser_snapshot_diffusion"),
    commande<void>("pousser_overlays_diffusion"),
    commande<void>("pousser_chat_diffusion"),
    commande<void>("pousser_input_viewer_diffusion"),
    commande<void>("pousser_animation_vellimo"),
    commande<optional<string>>("url_medias"),
    commande<optional<std::uint16_t>>("port_diffusion"),
    commande<string>("url_diffusion"),
    commande<void>("ouvrir_fenetre_diffusion"),
    commande<void>("fermer_fenetre_diffusion"),
    commande<bool>("fenetre_diffusion_ouverte"),
    // Scene builder and media library
    commande<string>("importer_media"),
    commande<medias::PageOpenverse>("rechercher_images_openverse"),
    commande<string>("proxy_thumbnail_openverse"),
    commande<string>("telecharger_image_openverse"),
    // OBS scene composition
    commande<auto_config::ResultatAutoConfig>("obs_auto_configurer"),
    commande<camera::SourceCameraCreee>("creer_source_camera_obs"),
    commande<bool>("mettre_a_jour_source_camera_obs"),
    commande<bool>("supprimer_source_camera_obs"),
    commande<bool>("changer_device_camera_obs"),
    commande<vector<string>>("lister_sources_camera_obs"),
    commande<vector<camera::DeviceCamera>>("lister_devices_camera_obs"),
    commande<std::uint64_t>("nettoyer_sources_camera_orphelines"),
    commande<vector<lancement_applications::ApplicationWindows>>("lister_applications_windows"),
    commande<bool>("lancer_application"),
    commande<lancement_applications::CaptureCreee>("creer_capture_pour_widget"),
    commande<bool>("mettre_a_jour_capture_widget"),
    commande<bool>("supprimer_capture_widget"),
    commande<string>("lecteur_musique_configurer_audio"),
    commande<void>("lecteur_musique_restaurer_audio"),
    commande<vector<Json>>("lecteur_musique_lister_sources_audio"),
    commande<medias::FichierImporte>("lecteur_musique_importer"),
    commande<medias::FichierImporte>("lecteur_musique_telecharger_youtube"),
    commande<string>("configurer_audio_ecran_attente"),
    commande<void>("restaurer_audio_ecran_attente"),
    commande<vector<Json>>("lister_sources_audio"),
    // Twitch sign-in and token vault
    commande<Lu<twitch::ReponseDeviceCode>>("twitch_demarrer_device_flow"),
    commande<Lu<twitch::ReponseToken>>("twitch_poller_token"),
    commande<Lu<twitch::ReponseToken>>("twitch_refresh_token"),
    commande<Lu<twitch::ReponseValidate>>("twitch_valider_token"),
    commande<void>("twitch_revoquer_token"),
    commande<vector<string>>("twitch_scopes_manquants"),
    commande<twitch::SourceClientId>("twitch_origine_client_id"),
    commande<string>("twitch_obtenir_cle_coffre"),
    commande<optional<string>>("twitch_reinitialiser_stronghold"),
    // Twitch channel and community
    commande<Lu<twitch_config::ChannelInfo>>("twitch_get_channel_info"),
    commande<void>("twitch_modify_channel_info"),
    commande<optional<Lu<twitch_config::StreamInfo>>>("twitch_get_stream_info"),
    commande<ListeLue<twitch_config::Categorie>>("twitch_search_categories"),
    commande<twitch::InfosUtilisateur>("twitch_get_user_info"),
    commande<vector<twitch::AvatarUtilisateur>>("twitch_get_avatars"),
    commande<twitch::PageFollowers>("twitch_get_followers"),
    commande<twitch::PageAbonnements>("twitch_get_subscriptions"),
    commande<twitch::ClassementBits>("twitch_get_bits_leaderboard"),
    commande<ListeLue<twitch::ClipTwitch>>("twitch_get_clips"),
    commande<void>("twitch_bannir_utilisateur"),
    commande<void>("twitch_debannir_utilisateur"),
    commande<ListeLue<twitch::UtilisateurBanni>>("twitch_get_bannis"),
    commande<void>("twitch_ajouter_vip"),
    commande<void>("twitch_retirer_vip"),
    commande<ListeLue<twitch::Vip>>("twitch_get_vips"),
    commande<void>("twitch_ajouter_moderateur"),
    commande<void>("twitch_retirer_moderateur"),
    commande<ListeLue<twitch::Moderateur>>("twitch_get_moderateurs"),
    // Live chat
    commande<void>("chat_connecter"),
    commande<void>("chat_deconnecter"),
    commande<bool>("chat_est_connecte"),
    commande<void>("chat_envoyer_message"),
    // Input capture and shortcuts
    commande<void>("input_viewer_demarrer"),
    commande<void>("input_viewer_arreter"),
    commande<std::uint64_t>("raccourcis_definir", arguments_raccourcis),
    commande<void>("raccourcis_demarrer"),
    commande<void>("raccourcis_arreter"),
    commande<std::map<string, string>>("clavier_libelles_touches"),
    // Speedrun timer and auto-splitter runtime
    commande<vector<speedrun::ReglageAsl>>("speedrun_charger_asl"),
    commande<speedrun::RunLss>("speedrun_charger_lss"),
    commande<void>("speedrun_demarrer"),
    commande<void>("speedrun_arreter"),
    commande<void>("speedrun_maj_settings"),
    commande<void>("speedrun_action_manuelle"),
    commande<bool>("speedrun_est_actif"),
    // Social network client
    commande<Lu<reseau_social::ReponseAuth>>("qiv_inscrire"),
    commande<Lu<reseau_social::ReponseAuth>>("qiv_connecter"),
    commande<void>("qiv_deconnecter"),
    commande<Lu<reseau_social::ReponseAuth>>("qiv_verifier_token"),
    commande<Lu<reseau_social::ProfilUser>>("qiv_profil"),
    commande<Lu<reseau_social::ProfilUser>>("qiv_maj_profil"),
    commande<string>("qiv_upload_avatar"),
    commande<ListeLue<reseau_social::ProfilUser>>("qiv_rechercher"),
    commande<ListeLue<reseau_social::ProfilUser>>("qiv_lister_amis"),
    commande<void>("qiv_supprimer_ami"),
    commande<reseau_social::DemandesAmis>("qiv_lister_demandes"),
    commande<void>("qiv_envoyer_demande"),
    commande<void>("qiv_accepter_demande"),
    commande<void>("qiv_refuser_demande"),
    commande<void>("qiv_annuler_demande"),
    commande<ListeLue<reseau_social::ProfilUser>>("qiv_lister_en_ligne"),
    commande<void>("qiv_presence"),
    commande<string>("qiv_creer_salon"),
    commande<vector<Json>>("qiv_salons_en_attente"),
    commande<void>("qiv_rejoindre_salon"),
    commande<void>("qiv_fermer_salon"),
    commande<void>("qiv_envoyer_ice"),
    commande<vector<Json>>("qiv_recuperer_ice"),
};

constexpr contrat::EvenementDeclare evenements[] = {
    contrat::evenement(obs::evenement_connexion),
    contrat::evenement(obs::evenement_scene_change),
    contrat::evenement(obs::evenement_scenes_modifiees),
    contrat::evenement(obs::evenement_profil_change),
    contrat::evenement(obs::evenement_stream_change),
    contrat::evenement(obs::evenement_record_change),
    contrat::evenement(chat::evenement_connexion),
    contrat::evenement(chat::evenement_message),
    contrat::evenement(chat::evenement_presence),
    contrat::evenement(chat::evenement_avatar),
    contrat::evenement(input_viewer::evenement_clavier),
    contrat::evenement(input_viewer::evenement_souris),
    contrat::evenement(input_viewer::evenement_manette),
    contrat::evenement(raccourcis_clavier::evenement_declenche),
    contrat::evenement(speedrun::evenement_speedrun),
    contrat::evenement(evenement_glisser_deposer),
    contrat::evenement(evenement_fermeture_page),
};

constexpr contrat::Contrat contrat_declare{commandes, evenements};

}  // namespace

const contrat::Contrat& contrat_page() { return contrat_declare; }
