#include "serveur/trames_websocket.hpp"

#include <cstring>

#include <openssl/evp.h>
#include <sodium.h>

#include "lib/base64.hpp"
#include "lib/utf8.hpp"

namespace trames_ws {

std::optional<std::string> cle_acceptation(std::string_view cle_client) {
    unsigned char brut[16];
    std::size_t longueur = 0;
    if (cle_client.size() != 24 ||
        sodium_base642bin(brut, sizeof brut, cle_client.data(), cle_client.size(), nullptr, &longueur, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        longueur != sizeof brut) {
        return std::nullopt;
    }
    constexpr std::string_view guid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    std::string texte(cle_client);
    texte += guid;
    unsigned char empreinte[EVP_MAX_MD_SIZE];
    unsigned int taille = 0;
    if (EVP_Digest(texte.data(), texte.size(), empreinte, &taille, EVP_sha1(), nullptr) != 1) return std::nullopt;
    return encoder_base64({empreinte, taille});
}

Entete entete(Opcode opcode, std::uint64_t longueur) {
    Entete e;
    e.octets[0] = static_cast<std::uint8_t>(0x80 | static_cast<std::uint8_t>(opcode));
    if (longueur < 126) {
        e.octets[1] = static_cast<std::uint8_t>(longueur);
        e.taille = 2;
    } else if (longueur <= 0xFFFF) {
        e.octets[1] = 126;
        e.octets[2] = static_cast<std::uint8_t>(longueur >> 8);
        e.octets[3] = static_cast<std::uint8_t>(longueur);
        e.taille = 4;
    } else {
        e.octets[1] = 127;
        for (int i = 0; i < 8; ++i) e.octets[2 + i] = static_cast<std::uint8_t>(longueur >> (56 - 8 * i));
        e.taille = 10;
    }
    return e;
}

std::string charge_fermeture(std::uint16_t code, std::string_view raison) {
    std::string charge;
    charge.push_back(static_cast<char>(code >> 8));
    charge.push_back(static_cast<char>(code & 0xFF));
    charge.append(raison.substr(0, 123));
    return charge;
}

namespace {

Evenement erreur(std::uint16_t code) {
    Evenement e;
    e.genre = Evenement::Genre::erreur;
    e.code = code;
    return e;
}

// Codes a peer may send in a close frame.
bool code_recevable(std::uint16_t code) {
    if (code >= 3000 && code <= 4999) return true;
    return code >= 1000 && code <= 1014 && code != 1004 && code != 1005 && code != 1006;
}

void demasquer(char* donnees, std::size_t n, const std::uint8_t masque[4]) {
    std::uint64_t large = 0;
    for (int i = 0; i < 8; ++i) large |= std::uint64_t{masque[i % 4]} << (8 * i);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t bloc = 0;
        std::memcpy(&bloc, donnees + i, 8);
        bloc ^= large;
        std::memcpy(donnees + i, &bloc, 8);
    }
    for (; i < n; ++i) donnees[i] = static_cast<char>(donnees[i] ^ static_cast<char>(masque[i % 4]));
}

}  // namespace

Evenement LecteurTrames::lire(std::string_view octets, std::size_t& consommes) {
    consommes = 0;
    if (octets.size() < 2) return {};
    const auto b0 = static_cast<std::uint8_t>(octets[0]);
    const auto b1 = static_cast<std::uint8_t>(octets[1]);
    const bool fin = (b0 & 0x80) != 0;
    const auto code_op = static_cast<std::uint8_t>(b0 & 0x0F);
    // No extension is ever agreed: reserved bits are errors, and so are unmasked client frames.
    if ((b0 & 0x70) != 0 || (b1 & 0x80) == 0) return erreur(erreur_protocole);
    const bool controle = (code_op & 0x08) != 0;
    if (code_op != 0 && code_op != 1 && code_op != 2 && code_op != 8 && code_op != 9 && code_op != 10) {
        return erreur(erreur_protocole);
    }
    std::uint64_t longueur = b1 & 0x7F;
    std::size_t position = 2;
    if (longueur == 126) {
        if (octets.size() < 4) return {};
        longueur = (std::uint64_t{static_cast<std::uint8_t>(octets[2])} << 8) | static_cast<std::uint8_t>(octets[3]);
        if (longueur < 126) return erreur(erreur_protocole);
        position = 4;
    } else if (longueur == 127) {
        if (octets.size() < 10) return {};
        longueur = 0;
        for (int i = 0; i < 8; ++i) longueur = (longueur << 8) | static_cast<std::uint8_t>(octets[2 + i]);
        if (longueur <= 0xFFFF || (longueur >> 63) != 0) return erreur(erreur_protocole);
        position = 10;
    }
    if (controle && (!fin || longueur > 125)) return erreur(erreur_protocole);
    if (!controle && message_.size() + longueur > taille_max_) return erreur(message_trop_grand);
    if (octets.size() < position + 4 + longueur) return {};
    std::uint8_t masque[4];
    std::memcpy(masque, octets.data() + position, 4);
    position += 4;
    const auto n = static_cast<std::size_t>(longueur);
    consommes = position + n;
    const std::string_view charge = octets.substr(position, n);

    Evenement evenement;
    if (controle) {
        evenement.donnees.assign(charge);
        demasquer(evenement.donnees.data(), n, masque);
        if (code_op == 9) {
            evenement.genre = Evenement::Genre::ping;
        } else if (code_op == 10) {
            evenement.genre = Evenement::Genre::pong;
        } else {
            evenement.genre = Evenement::Genre::fermeture;
            if (n == 1) return erreur(erreur_protocole);
            if (n >= 2) {
                evenement.code = static_cast<std::uint16_t>((static_cast<std::uint8_t>(evenement.donnees[0]) << 8) |
                                                            static_cast<std::uint8_t>(evenement.donnees[1]));
                evenement.donnees.erase(0, 2);
                if (!code_recevable(evenement.code)) return erreur(erreur_protocole);
                if (!utf8_valide(evenement.donnees)) return erreur(donnees_invalides);
            }
        }
        return evenement;
    }

    // A data frame: the first fragment names the kind, the others continue it.
    if (code_op == 0) {
        if (!fragmente_) return erreur(erreur_protocole);
    } else {
        if (fragmente_) return erreur(erreur_protocole);
        fragmente_ = static_cast<Opcode>(code_op);
    }
    const std::size_t avant = message_.size();
    message_.append(charge);
    demasquer(message_.data() + avant, n, masque);
    if (!fin) return {};
    const auto genre = *fragmente_;
    fragmente_.reset();
    if (genre == Opcode::texte && !utf8_valide(message_)) return erreur(donnees_invalides);
    evenement.genre = genre == Opcode::texte ? Evenement::Genre::texte : Evenement::Genre::binaire;
    evenement.donnees = std::move(message_);
    message_.clear();
    return evenement;
}

}  // namespace trames_ws
