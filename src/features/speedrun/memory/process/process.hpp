#pragma once
// The game process the auto-splitter reads: its name, its modules, and typed reads of its memory. Reads
// never log, retry or wait: every failure (unreadable address, short read, request too large, invalid
// text) is an empty result, and nothing is cached, so a value read twice is read twice from the game.

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace speedrun {

struct ModuleProcessus {
    std::string name;  // the file name (game.exe, libc.so.6)
    std::string path;  // the full path of the mapped file
    std::uint64_t base = 0;
    std::uint64_t entry = 0;
    std::uint32_t size = 0;
    std::string nom_minuscule;  // `name` lower-cased once, for the lookups every engine cycle makes
};

ModuleProcessus module_processus(std::string name, std::string path, std::uint64_t base, std::uint32_t size,
                                 std::uint64_t entry = 0);

// The largest read of one value (a text, raw bytes): scripts choose these sizes, and a larger request
// fails like unreadable memory instead of allocating without bound.
inline constexpr std::uint64_t taille_max_lecture = 16ull << 20;

class MemoireProcessus {
public:
    virtual ~MemoireProcessus() = default;

    virtual const std::string& name() const = 0;
    virtual std::uint32_t pid() const = 0;
    virtual bool is_64bit() const = 0;
    virtual bool is_running() = 0;
    virtual std::span<const ModuleProcessus> modules() const = 0;
    // Fills the whole buffer from the address, or fails (a partial read is a failure).
    virtual bool lire_memoire(std::uint64_t adresse, std::span<std::uint8_t> tampon) = 0;

    // The first module whose name equals `nom` lower-cased; the first module.
    const ModuleProcessus* find_module(std::string_view nom) const;
    const ModuleProcessus* main_module() const;

    std::optional<std::vector<std::uint8_t>> read_bytes(std::uint64_t adresse, std::uint64_t taille);
    // 8 bytes on a 64-bit game, 4 bytes zero-extended on a 32-bit one.
    std::optional<std::uint64_t> read_pointer(std::uint64_t adresse);
    std::optional<std::int32_t> read_i32(std::uint64_t a) { return lire<std::int32_t>(a); }
    std::optional<std::uint32_t> read_u32(std::uint64_t a) { return lire<std::uint32_t>(a); }
    std::optional<std::int64_t> read_i64(std::uint64_t a) { return lire<std::int64_t>(a); }
    std::optional<std::uint64_t> read_u64(std::uint64_t a) { return lire<std::uint64_t>(a); }
    std::optional<float> read_f32(std::uint64_t a) { return lire<float>(a); }
    std::optional<double> read_f64(std::uint64_t a) { return lire<double>(a); }
    std::optional<std::uint8_t> read_u8(std::uint64_t a) { return lire<std::uint8_t>(a); }
    std::optional<std::int8_t> read_i8(std::uint64_t a) { return lire<std::int8_t>(a); }
    std::optional<std::int16_t> read_i16(std::uint64_t a) { return lire<std::int16_t>(a); }
    std::optional<std::uint16_t> read_u16(std::uint64_t a) { return lire<std::uint16_t>(a); }
    std::optional<bool> read_bool(std::uint64_t a);
    // UTF-16LE when the second byte is 0 (up to the first 0 unit), otherwise UTF-8 up to the first 0 byte
    // (nothing when that is not valid UTF-8); never beyond `taille` bytes.
    std::optional<std::string> read_string(std::uint64_t adresse, std::uint64_t taille);

private:
    // Little-endian, as the machine is.
    template <class T>
    std::optional<T> lire(std::uint64_t adresse) {
        std::uint8_t octets[sizeof(T)];
        if (!lire_memoire(adresse, octets)) return std::nullopt;
        T valeur;
        std::memcpy(&valeur, octets, sizeof(T));
        return valeur;
    }
};

// The text of `octets` as `read_string` decodes it.
std::optional<std::string> decoder_texte_memoire(std::span<const std::uint8_t> octets);

// A process name (lower-cased, with its extension) answers to a script's name (lower-cased) when they are
// equal once a final ".exe" is dropped from the process name: "game.exe" answers to "game", never to
// "game.exe".
bool nom_correspond(std::string_view nom_processus, std::string_view candidat);

// The attached game: read-only access to a process of the machine.
class Process final : public MemoireProcessus {
public:
    // `pidfd` -1 where the system has none: `demarrage` (the process's start instant) then tells it apart.
    Process(std::string name, std::vector<ModuleProcessus> modules, int pidfd, std::uint32_t pid, bool is_64bit,
            std::optional<std::uint64_t> demarrage = std::nullopt);
    ~Process() override;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    const std::string& name() const override { return name_; }
    std::uint32_t pid() const override { return pid_; }
    bool is_64bit() const override { return is_64bit_; }
    bool is_running() override;
    std::span<const ModuleProcessus> modules() const override { return modules_; }
    bool lire_memoire(std::uint64_t adresse, std::span<std::uint8_t> tampon) override;

private:
    std::string name_;
    std::vector<ModuleProcessus> modules_;
    int pidfd_ = -1;
    std::optional<std::uint64_t> demarrage_;
    std::uint32_t pid_ = 0;
    bool is_64bit_ = true;
};

// A process that answers to the name but cannot be read (gone meanwhile, or refused by the system).
struct RefusOuverture {
    std::uint32_t pid = 0;
    std::string raison;  // the system's text
};

struct ResultatRecherche {
    std::shared_ptr<Process> process;
    std::optional<RefusOuverture> refus;
};

// The first process (in /proc order) answering to `candidat`, opened for reading with its modules (the
// main module first). Our own process and WebKit's web processes, which hold the dashboard's page, are
// never considered.
ResultatRecherche find_by_name(std::string_view candidat);

}  // namespace speedrun
