#pragma once
// A game memory made of byte regions, for the cases a real process cannot show on demand (a 32-bit
// pointer of FF FF FF FF, a module named in any case, a range whose end is not readable).

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "features/speedrun/memory/process/process.hpp"

namespace speedrun_test {

class MemoireFactice final : public speedrun::MemoireProcessus {
public:
    explicit MemoireFactice(bool est_64bit = true, std::string nom = "game.exe") : nom_(std::move(nom)), est_64bit_(est_64bit) {}

    void ajouter_module(std::string nom, std::uint64_t base, std::uint32_t taille, std::string dossier = "/jeux") {
        modules_.push_back(speedrun::module_processus(nom, dossier + "/" + nom, base, taille));
    }
    // Bytes readable from `adresse` on; regions do not merge: a read must lie inside one.
    void ecrire(std::uint64_t adresse, std::vector<std::uint8_t> octets) { regions_[adresse] = std::move(octets); }
    template <class T>
    void ecrire_valeur(std::uint64_t adresse, T valeur) {
        std::vector<std::uint8_t> octets(sizeof(T));
        std::memcpy(octets.data(), &valeur, sizeof(T));
        ecrire(adresse, std::move(octets));
    }

    int lectures = 0;
    bool en_vie = true;

    const std::string& name() const override { return nom_; }
    std::uint32_t pid() const override { return 4242; }
    bool is_64bit() const override { return est_64bit_; }
    bool is_running() override { return en_vie; }
    std::span<const speedrun::ModuleProcessus> modules() const override { return modules_; }
    bool lire_memoire(std::uint64_t adresse, std::span<std::uint8_t> tampon) override {
        ++lectures;
        auto it = regions_.upper_bound(adresse);
        if (it == regions_.begin()) return false;
        --it;
        const auto decalage = adresse - it->first;
        if (decalage > it->second.size() || tampon.size() > it->second.size() - decalage) return false;
        std::memcpy(tampon.data(), it->second.data() + decalage, tampon.size());
        return true;
    }

private:
    std::string nom_;
    bool est_64bit_;
    std::vector<speedrun::ModuleProcessus> modules_;
    std::map<std::uint64_t, std::vector<std::uint8_t>> regions_;
};

}  // namespace speedrun_test
