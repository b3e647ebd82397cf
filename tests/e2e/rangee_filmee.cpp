#include "e2e/rangee_filmee.hpp"

#include <fstream>
#include <iterator>

#include "e2e/gestes.hpp"

using namespace std::chrono_literals;

namespace e2e {
namespace {

// ffmpeg grabbing the row from the window on the program's display, each image written as it comes.
std::vector<std::string> arguments_ffmpeg(const std::vector<std::string>& affichage, const std::string& fenetre, int largeur, int y,
                                          const std::filesystem::path& sortie) {
    std::string ecran;
    for (const auto& variable : affichage)
        if (variable.starts_with("DISPLAY=")) ecran = variable.substr(std::string_view("DISPLAY=").size());
    return {"/usr/bin/ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-f", "x11grab", "-window_id", fenetre, "-draw_mouse", "0",
            "-video_size", std::to_string(largeur) + "x1", "-grab_x", "0", "-grab_y", std::to_string(y), "-framerate", "25",
            "-i", ecran, "-flush_packets", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", sortie.string()};
}

}  // namespace

std::pair<int, int> taille_fenetre(const Session& session, const std::string& fenetre) {
    const auto geometrie = geometrie_fenetre(session, fenetre);
    if (!geometrie) return {0, 0};
    return {static_cast<int>(geometrie->largeur), static_cast<int>(geometrie->hauteur)};
}

RangeeFilmee::RangeeFilmee(const Session& session, const std::string& fenetre, int largeur, int y, int pas)
    : largeur_(largeur),
      pas_(pas),
      ffmpeg_(arguments_ffmpeg(affichage_programme(session), fenetre, largeur, y, dossier_ / "rangee.rgb"), affichage_programme(session)) {}

std::vector<RangeeFilmee::Pixels> RangeeFilmee::nouvelles_images() {
    const std::size_t taille_image = static_cast<std::size_t>(largeur_) * 3;
    std::ifstream fichier(dossier_ / "rangee.rgb", std::ios::binary);
    fichier.seekg(static_cast<std::streamoff>(lus_));
    const std::string octets((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
    std::vector<Pixels> images;
    for (std::size_t debut = 0; debut + taille_image <= octets.size(); debut += taille_image) {
        Pixels pixels;
        for (std::size_t i = debut; i + 2 < debut + taille_image; i += 3 * static_cast<std::size_t>(pas_))
            pixels.push_back({static_cast<unsigned char>(octets[i]), static_cast<unsigned char>(octets[i + 1]),
                              static_cast<unsigned char>(octets[i + 2])});
        images.push_back(std::move(pixels));
        lus_ += taille_image;
    }
    if (premiere_.empty() && !images.empty()) premiere_ = images.front();
    return images;
}

bool RangeeFilmee::attendre_image() {
    return aides::attendre_que([&] { return !nouvelles_images().empty() || !premiere_.empty() || !ffmpeg_.vivant(); }, 30s) &&
           !premiere_.empty();
}

RangeeFilmee::Pixels RangeeFilmee::premiere() const { return premiere_; }

bool RangeeFilmee::une_image(const std::function<bool(const Pixels&)>& condition) {
    for (const auto& image : nouvelles_images())
        if (condition(image)) return true;
    return false;
}

}  // namespace e2e
