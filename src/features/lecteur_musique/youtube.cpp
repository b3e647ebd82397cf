#include "features/lecteur_musique/youtube.hpp"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "features/lecteur_musique/audio_obs.hpp"
#include "features/lecteur_musique/import_musique.hpp"
#include "lib/caracteres/caracteres.hpp"
#include "lib/journal.hpp"
#include "lib/mutex_async.hpp"
#include "lib/texte_erreur.hpp"
#include "lib/url_whatwg.hpp"
#include "lib/utf8.hpp"
#include "plateforme/environnement.hpp"
#include "plateforme/processus_enfant.hpp"

namespace lecteur_musique {

namespace fs = std::filesystem;
using caracteres::rogner;

namespace {

constexpr std::string_view marque_progression = "PROGRESSION ";
constexpr std::uint64_t taille_min_mp3 = 10'240;
constexpr std::string_view texte_requete_invalide =
    "Requête invalide : une URL doit commencer par https:// et une recherche ne peut pas commencer par '-'";

// Text that names a place rather than words to search: a special scheme (http, https, file…) or any
// "scheme://". "Artiste: Titre" stays words.
bool est_adresse(std::string_view texte, const url_whatwg::UrlAnalysee& url) {
    static constexpr std::string_view speciaux[] = {"http", "https", "ws", "wss", "ftp", "file"};
    return std::ranges::find(speciaux, url.schema) != std::end(speciaux) ||
           texte.substr(url.schema.size()).starts_with("://");
}

// The path of a normalised address with an authority: from the first "/" after "//" to "?" or "#".
std::string_view chemin_de(std::string_view href) {
    const auto autorite = href.find("//");
    if (autorite == std::string_view::npos) return {};
    const auto debut = href.find('/', autorite + 2);
    if (debut == std::string_view::npos) return {};
    return href.substr(debut, href.find_first_of("?#", debut) - debut);
}

// yt-dlp reads its output path as a template, in which "%" starts a field.
std::string echapper_modele(std::string_view chemin) {
    std::string texte;
    for (const char c : chemin) {
        texte += c;
        if (c == '%') texte += '%';
    }
    return texte;
}

// The files of this download (its name and yt-dlp's partial files), removed after a failure.
void nettoyer(const fs::path& dossier, std::string_view identifiant) {
    std::error_code ec;
    for (fs::directory_iterator it(dossier, ec), fin; !ec && it != fin; it.increment(ec)) {
        if (it->path().filename().string().starts_with(identifiant)) fs::remove(it->path(), ec);
    }
}

// One download at a time: a chat that asks for many songs queues them instead of running them all.
MutexAsync& file_telechargements() {
    static MutexAsync mutex;
    return mutex;
}

}  // namespace

Resultat<std::string> cible_telechargement(std::string_view requete, const ReglagesTelechargement& reglages) {
    const auto texte = rogner(requete);
    if (texte.empty()) return echec("Requête vide");
    if (texte.starts_with('-')) return echec(std::string(texte_requete_invalide));
    const auto url = url_whatwg::analyser_url(texte);
    if (!url || !est_adresse(texte, *url)) return fmt::format("ytsearch1:{}", texte);
    if (std::ranges::find(reglages.schemas, url->schema) == reglages.schemas.end()) {
        return echec(std::string(texte_requete_invalide));
    }
    const auto chemin = chemin_de(url->href);
    const bool admise = url->hote && std::ranges::any_of(reglages.adresses, [&](const AdresseAdmise& a) {
                            return a.hote == *url->hote && chemin.starts_with(a.debut_chemin);
                        });
    if (!admise) return echec("Requête invalide : seules les adresses de vidéos YouTube sont acceptées");
    // The normalised form: what was checked is what yt-dlp reads ("https://www.youtube.com\@x/" is
    // YouTube's here, and would be another host's to a parser that keeps the backslash).
    return url->href;
}

Resultat<fs::path> trouver_outil(const AppHandle& app, std::string_view executable, std::string_view paquet) {
    const auto ressources = app.dossier(DossierApp::ressources);
    if (!ressources) return echec(fmt::format("Impossible de trouver le dossier ressources : {}", ressources.error()));
    const auto fourni = *ressources / "resources" / executable;
    // Any entry whose metadata can be read: what is there is what the streamer put there.
    std::error_code ec;
    if (const auto statut = fs::status(fourni, ec); !ec && fs::exists(statut)) return fourni;
    const char* path = std::getenv("PATH");
    if (auto trouve = plateforme::chercher_dans_path(executable, path ? std::optional<std::string_view>(path) : std::nullopt)) {
        return *trouve;
    }
    return echec(fmt::format("{} introuvable (ni dans resources/ ni dans le PATH). Sur Linux : sudo apt install {}",
                             executable, paquet));
}

std::vector<std::string> arguments_yt_dlp(const fs::path& dossier_ffmpeg, const fs::path& sortie, const std::string& cible,
                                          const ReglagesTelechargement& reglages) {
    return {
        "--no-config",  // the user's own yt-dlp settings (an --exec…) never apply
        "--use-extractors", reglages.extracteurs,
        "--print", "title", "--no-simulate",
        "-f", "140/251/250/249/139/bestaudio/best",
        "-x", "--audio-format", "mp3", "--audio-quality", "0",
        "--no-playlist",
        "--progress", "--newline", "--progress-template", fmt::format("download:{}%(progress._percent_str)s", marque_progression),
        "--quiet", "--no-warnings", "--no-update",
        "--break-match-filters", fmt::format("!is_live & duration <= {}", reglages.duree_max.count()),
        "--max-filesize", reglages.taille_max,
        "--ffmpeg-location", utf8_avec_remplacement(dossier_ffmpeg.string()),
        "-o", echapper_modele(sortie.string()),
        "--", cible,
    };
}

std::optional<double> lire_progression(std::string_view ligne) {
    if (!ligne.starts_with(marque_progression)) return std::nullopt;
    auto nombre = rogner(ligne.substr(marque_progression.size()));
    if (!nombre.ends_with('%')) return std::nullopt;
    nombre = rogner(nombre.substr(0, nombre.size() - 1));
    double valeur = 0;
    const auto [fin, erreur] = std::from_chars(nombre.data(), nombre.data() + nombre.size(), valeur);
    if (erreur != std::errc() || fin != nombre.data() + nombre.size()) return std::nullopt;
    return valeur;
}

asio::awaitable<Resultat<medias::FichierImporte>> telecharger(const AppHandle& app, fs::path dossier_medias,
                                                              std::string requete, ReglagesTelechargement reglages) {
    auto cible_yt = cible_telechargement(requete, reglages);
    if (!cible_yt) co_return echec(std::move(cible_yt.error()));
    auto yt_dlp = trouver_outil(app, "yt-dlp", "yt-dlp");
    if (!yt_dlp) co_return echec(std::move(yt_dlp.error()));
    auto ffmpeg = trouver_outil(app, "ffmpeg", "ffmpeg");
    if (!ffmpeg) co_return echec(std::move(ffmpeg.error()));
    const std::string nom = medias::generer_nom_media("mp3");
    const std::string identifiant = nom.substr(0, 32);
    const fs::path sortie = dossier_medias / nom;

    auto verrou = co_await file_telechargements().verrouiller();
    journal::info(cible, "[LecteurMusique] Téléchargement YouTube : {}", *cible_yt);

    std::string titre;
    bool titre_lu = false;
    double palier = -1;
    plateforme::OptionsProcessus options{
        .executable = *yt_dlp,
        .arguments = arguments_yt_dlp(ffmpeg->parent_path(), sortie, *cible_yt, reglages),
        .delai_max = reglages.delai_max,
        .sur_ligne_sortie =
            [&](std::string_view ligne) {
                if (const auto pourcent = lire_progression(ligne)) {
                    if (*pourcent >= palier + 10 || *pourcent >= 100) {
                        palier = *pourcent;
                        journal::debug(cible, "[LecteurMusique] Téléchargement : {:.1f} %", *pourcent);
                    }
                } else if (!titre_lu) {
                    titre_lu = true;
                    titre = std::string(rogner(utf8_avec_remplacement(ligne)));
                }
            },
    };
    auto execution = plateforme::executer_processus(std::move(options));
    auto fin = co_await std::move(execution);
    verrou.liberer();
    if (!fin) co_return echec(fmt::format("Erreur yt-dlp (téléchargement) : {}", fin.error()));
    if (fin->delai_depasse) {
        nettoyer(dossier_medias, identifiant);
        co_return echec(fmt::format("yt-dlp : échec du téléchargement. Durée maximale dépassée ({} s), processus arrêté",
                                    std::chrono::ceil<std::chrono::seconds>(reglages.delai_max).count()));
    }
    if (fin->code != 0) {
        nettoyer(dossier_medias, identifiant);
        std::string erreurs(rogner(utf8_avec_remplacement(fin->erreurs)));
        // yt-dlp stops with 101, silently, on a video its filters refuse.
        if (erreurs.empty() && fin->code == 101) {
            const auto secondes = reglages.duree_max.count();
            erreurs = secondes % 60 == 0
                          ? fmt::format("Vidéo refusée : en direct ou plus longue que {} min", secondes / 60)
                          : fmt::format("Vidéo refusée : en direct ou plus longue que {} s", secondes);
        }
        co_return echec(fmt::format("yt-dlp : échec du téléchargement. {}", erreurs));
    }
    if (titre.empty()) journal::attention(cible, "[LecteurMusique] Titre YouTube non récupéré — fallback sur l'URL");

    std::error_code ec;
    fs::path fichier = sortie;
    if (!fs::exists(fichier, ec)) {
        fichier.clear();
        for (fs::directory_iterator it(dossier_medias, ec), fin_dossier; !ec && it != fin_dossier; it.increment(ec)) {
            const auto nom_entree = it->path().filename().string();
            if (nom_entree.starts_with(identifiant) && nom_entree.ends_with(".mp3")) {
                fichier = it->path();
                break;
            }
        }
        if (fichier.empty()) co_return echec("Le fichier MP3 n'a pas été créé par yt-dlp");
    }
    const auto taille = fs::file_size(fichier, ec);
    if (ec) co_return echec(fmt::format("Impossible de lire le fichier MP3 : {}", texte_erreur(ec)));
    if (taille < taille_min_mp3) {
        fs::remove(fichier, ec);
        co_return echec("Le fichier MP3 est trop petit (téléchargement échoué)");
    }
    medias::FichierImporte resultat{
        .nom_unique = fichier.filename().string(),
        .nom_original = titre.empty() ? std::string(rogner(requete)) : titre,
    };
    journal::info(cible, "[LecteurMusique] YouTube téléchargé : '{}' → '{}' ({} Ko)", resultat.nom_original,
                  resultat.nom_unique, taille / 1024);
    co_return resultat;
}

asio::awaitable<Resultat<medias::FichierImporte>> lecteur_musique_telecharger_youtube(std::shared_ptr<AppHandle> app,
                                                                    std::shared_ptr<ServeurDiffusion> serveur,
                                                                    std::string requete) {
    auto telechargement = telecharger(*app, serveur->dossier_medias(), std::move(requete), ReglagesTelechargement{});
    auto fichier = co_await std::move(telechargement);
    co_return fichier;
}

}  // namespace lecteur_musique
