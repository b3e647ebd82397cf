#pragma once
// YouTube audio into the media folder: a YouTube video address or a few search words become an MP3 file,
// through the outside tools yt-dlp (download and conversion) and ffmpeg (used by yt-dlp). A chat viewer's
// text reaches this command, so only https addresses of YouTube's own hosts are downloaded, other text is
// searched on YouTube, and every download is bounded in duration, size and time, one at a time.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hote/app_handle.hpp"
#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "serveur/import_medias.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace lecteur_musique {

// An address yt-dlp may be given: a host and the start of the path.
struct AdresseAdmise {
    std::string hote;
    std::string debut_chemin;
};

struct ReglagesTelechargement {
    std::vector<std::string> schemas = {"https"};
    std::vector<AdresseAdmise> adresses = {
        {"www.youtube.com", "/watch"},  {"youtube.com", "/watch"},  {"m.youtube.com", "/watch"},
        {"www.youtube.com", "/shorts/"}, {"youtube.com", "/shorts/"}, {"m.youtube.com", "/shorts/"},
        {"youtu.be", "/"},              {"music.youtube.com", "/"},
    };
    std::string extracteurs = "youtube,youtube:search";  // yt-dlp's extractors allowed: video pages and search
    std::chrono::seconds duree_max{std::chrono::minutes(20)};
    std::string taille_max = "200M";  // of what yt-dlp downloads, before conversion
    std::chrono::milliseconds delai_max{std::chrono::minutes(5)};
};

// What yt-dlp is given for the request: the normalised address, or "ytsearch1:{words}"; or the refusal.
Resultat<std::string> cible_telechargement(std::string_view requete, const ReglagesTelechargement& reglages);

// The full path of `executable`: in the resources folder's "resources" subfolder, else on the PATH.
Resultat<std::filesystem::path> trouver_outil(const AppHandle& app, std::string_view executable, std::string_view paquet);

// yt-dlp's arguments after its name.
std::vector<std::string> arguments_yt_dlp(const std::filesystem::path& dossier_ffmpeg, const std::filesystem::path& sortie,
                                          const std::string& cible, const ReglagesTelechargement& reglages);

// The percentage of one progress line of yt-dlp ("PROGRESSION  42.5%"), nothing for another line.
std::optional<double> lire_progression(std::string_view ligne);

// The whole download, with its bounds; `lecteur_musique_telecharger_youtube` runs it with the defaults.
asio::awaitable<Resultat<medias::FichierImporte>> telecharger(const AppHandle& app, std::filesystem::path dossier_medias,
                                                              std::string requete, ReglagesTelechargement reglages);

asio::awaitable<Resultat<medias::FichierImporte>> lecteur_musique_telecharger_youtube(std::shared_ptr<AppHandle> app,
                                                                    std::shared_ptr<ServeurDiffusion> serveur,
                                                                    std::string requete);

}  // namespace lecteur_musique
