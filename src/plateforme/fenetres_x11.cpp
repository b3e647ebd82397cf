#include "plateforme/fenetres_x11.hpp"

#include <xcb/xcb.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include <fmt/format.h>

#include "lib/utf8.hpp"

namespace plateforme {

namespace {

struct Connexion {
    xcb_connection_t* c = nullptr;
    ~Connexion() {
        if (c) xcb_disconnect(c);
    }
};

template <class T>
using Reponse = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atome(xcb_connection_t* c, const char* nom) {
    Reponse<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::strlen(nom), nom), nullptr),
                                       &std::free);
    return r ? r->atom : XCB_ATOM_NONE;
}

// The property's bytes, or nothing when the window or the property is gone; `type_lu` receives its type.
std::optional<std::string> propriete(xcb_connection_t* c, xcb_window_t fenetre, xcb_atom_t nom, xcb_atom_t type,
                                     std::uint32_t longueur_max = 4096, xcb_atom_t* type_lu = nullptr) {
    if (nom == XCB_ATOM_NONE) return std::nullopt;
    Reponse<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, fenetre, nom, type, 0, longueur_max), nullptr), &std::free);
    if (!r || r->type == XCB_ATOM_NONE) return std::nullopt;
    if (type_lu) *type_lu = r->type;
    const int octets = xcb_get_property_value_length(r.get());
    return std::string(static_cast<const char*>(xcb_get_property_value(r.get())), std::size_t(std::max(octets, 0)));
}

std::vector<std::uint32_t> mots32(const std::optional<std::string>& octets) {
    std::vector<std::uint32_t> mots;
    if (!octets) return mots;
    mots.resize(octets->size() / 4);
    std::memcpy(mots.data(), octets->data(), mots.size() * 4);
    return mots;
}

}  // namespace

Resultat<std::vector<FenetreX11>> fenetres_x11() {
    const char* nom = std::getenv("DISPLAY");
    if (nom == nullptr || *nom == '\0') return echec("aucun affichage X11 (DISPLAY non défini)");
    int numero_ecran = 0;
    Connexion connexion{xcb_connect(nom, &numero_ecran)};
    xcb_connection_t* c = connexion.c;
    if (xcb_connection_has_error(c)) return echec(fmt::format("impossible d'ouvrir l'affichage X11 {}", nom));
    auto ecrans = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < numero_ecran && ecrans.rem; ++i) xcb_screen_next(&ecrans);
    if (!ecrans.rem) return echec(fmt::format("impossible d'ouvrir l'affichage X11 {}", nom));
    const xcb_window_t racine = ecrans.data->root;

    const xcb_atom_t liste = atome(c, "_NET_CLIENT_LIST");
    const xcb_atom_t atome_pid = atome(c, "_NET_WM_PID");
    const xcb_atom_t nom_net = atome(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atome(c, "UTF8_STRING");

    std::vector<std::uint32_t> ids = mots32(propriete(c, racine, liste, XCB_ATOM_WINDOW, 65536));
    if (ids.empty()) {
        Reponse<xcb_query_tree_reply_t> arbre(xcb_query_tree_reply(c, xcb_query_tree(c, racine), nullptr), &std::free);
        if (arbre) {
            const xcb_window_t* enfants = xcb_query_tree_children(arbre.get());
            ids.assign(enfants, enfants + xcb_query_tree_children_length(arbre.get()));
        }
    }

    std::vector<FenetreX11> fenetres;
    for (const std::uint32_t id : ids) {
        FenetreX11 f;
        f.id = id;
        xcb_atom_t type_titre = XCB_ATOM_NONE;
        if (auto titre = propriete(c, id, nom_net, utf8)) f.titre = texte_x11(*titre, false);
        else if (auto ancien = propriete(c, id, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 4096, &type_titre)) {
            f.titre = texte_x11(*ancien, type_titre == XCB_ATOM_STRING);
        }
        if (auto lu = propriete(c, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
            const auto classe = std::optional<std::string>(texte_x11(*lu, true));
            const auto zero = classe->find('\0');
            f.instance = classe->substr(0, zero);
            if (zero != std::string::npos) {
                const auto reste = classe->substr(zero + 1);
                f.classe = reste.substr(0, reste.find('\0'));
            }
        }
        if (const auto pid = mots32(propriete(c, id, atome_pid, XCB_ATOM_CARDINAL)); !pid.empty()) f.pid = pid_t(pid[0]);
        fenetres.push_back(std::move(f));
    }
    return fenetres;
}

std::string texte_x11(std::string_view octets, bool latin1) {
    if (!latin1) return utf8_avec_remplacement(octets);
    std::string texte;
    texte.reserve(octets.size());
    for (const unsigned char octet : octets) ajouter_utf8(texte, char32_t(octet));
    return texte;
}

bool descend_de(pid_t pid, pid_t racine) {
    // A bounded walk up the parents: a cycle cannot happen, a very deep tree is not worth following.
    for (int profondeur = 0; profondeur < 64 && pid > 1; ++profondeur) {
        if (pid == racine) return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string contenu((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // "pid (comm) state ppid …": comm may hold spaces and parentheses, the last ')' ends it.
        const auto fin = contenu.rfind(')');
        if (fin == std::string::npos) return false;
        // " S 1234 …": the state letter, then the parent's id.
        const std::string_view reste = std::string_view(contenu).substr(fin + 1);
        if (reste.size() < 4 || reste[0] != ' ' || reste[2] != ' ') return false;
        pid_t parent = 0;
        const auto [p, e] = std::from_chars(reste.data() + 3, reste.data() + reste.size(), parent);
        if (e != std::errc() || p == reste.data() + reste.size() || *p != ' ') return false;
        pid = parent;
    }
    return pid == racine;
}

std::string cible_capture_x11(const FenetreX11& fenetre) {
    return fmt::format("{}\r\n{}\r\n{}", fenetre.id, fenetre.titre, fenetre.instance);
}

}  // namespace plateforme
