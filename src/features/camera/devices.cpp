#include "features/camera/devices.hpp"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>
#include <vector>

#include "features/camera/commandes.hpp"
#include "lib/journal.hpp"
#include "lib/utf8.hpp"

namespace camera {

namespace {

std::string sans_blancs(std::string texte) {
    const auto blanc = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!texte.empty() && blanc(texte.back())) texte.pop_back();
    std::size_t debut = 0;
    while (debut < texte.size() && blanc(texte[debut])) ++debut;
    return texte.substr(debut);
}

// False only when the device answers that it captures no video; a node that cannot be asked is kept.
bool capture_video(const std::filesystem::path& noeud) {
    const int fd = open(noeud.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;
    v4l2_capability capacites{};
    const bool lu = ioctl(fd, VIDIOC_QUERYCAP, &capacites) == 0;
    close(fd);
    if (!lu) return true;
    const auto caps = (capacites.capabilities & V4L2_CAP_DEVICE_CAPS) ? capacites.device_caps : capacites.capabilities;
    return (caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) != 0;
}

}  // namespace

std::vector<DeviceCamera> lister_devices_camera(const std::filesystem::path& classe, const std::filesystem::path& dev) {
    std::vector<std::pair<unsigned long, std::string>> noeuds;
    std::error_code erreur;
    for (const auto& entree : std::filesystem::directory_iterator(classe, erreur)) {
        const std::string nom = entree.path().filename().string();
        if (!nom.starts_with("video") || nom.size() == 5 || nom.size() > 15 ||
            !std::all_of(nom.begin() + 5, nom.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        unsigned long numero = 0;
        std::from_chars(nom.data() + 5, nom.data() + nom.size(), numero);
        noeuds.emplace_back(numero, nom);
    }
    std::sort(noeuds.begin(), noeuds.end());
    std::vector<DeviceCamera> devices;
    for (const auto& [numero, nom] : noeuds) {
        const auto noeud = dev / nom;
        if (!std::filesystem::exists(noeud, erreur) || !capture_video(noeud)) continue;
        std::ifstream fichier(classe / nom / "name");
        std::string libelle((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
        libelle = sans_blancs(utf8_avec_remplacement(libelle));
        if (libelle.empty()) libelle = nom;
        devices.push_back({std::move(libelle), noeud.string()});
    }
    journal::info(cible, "[Camera] {} device(s) caméra listé(s) via video4linux", devices.size());
    return devices;
}

}  // namespace camera
