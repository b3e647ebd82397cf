#pragma once
// Reading another process of the machine, read-only: the running processes with their executable, the
// file mappings of a process, its memory through process_vm_readv, and its end through a pidfd (a PID
// can be reused; a pidfd cannot). Nothing here writes to another process or attaches a tracer.
//
// A Windows program run by Wine or Proton is a process whose executable is Wine's loader; the program
// itself appears as the mapping of its ".exe" file, and Wine names the process after it (comm).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "lib/resultat.hpp"

namespace plateforme {

struct ProcessusListe {
    pid_t pid = 0;
    std::string executable;  // the path /proc/PID/exe points to, without " (deleted)"
};

// Calls `voir` for every process whose executable can be read (kernel threads and processes of other
// users cannot), in /proc order, until it answers false. This process is never shown.
void parcourir_processus(const std::function<bool(const ProcessusListe&)>& voir);

// The process name the kernel keeps (at most 15 bytes), or nothing when the process is gone.
std::optional<std::string> nom_court_processus(pid_t pid);

// True when the executable's file name is one of Wine's loaders.
bool est_chargeur_wine(std::string_view executable);

struct ZoneMemoire {
    std::uint64_t debut = 0;
    std::uint64_t fin = 0;
    bool lisible = false;
    bool executable = false;
    std::string chemin;  // the mapped file ("" for anonymous memory, "[heap]"…); without " (deleted)"
};

// The mappings of /proc/PID/maps in address order, or the system's error text.
Resultat<std::vector<ZoneMemoire>> lire_zones(pid_t pid);

// A pidfd of the process, or the system's error text (and errno). The caller closes it.
Resultat<int> ouvrir_pidfd(pid_t pid);
// True while the process of the pidfd has not ended; false also when the pidfd cannot be polled.
bool processus_vivant(int pidfd);

// Where the system has no pidfds: the instant the process started (in clock ticks since boot), which a
// later process reusing the PID does not share; nothing when the process is gone or a zombie.
std::optional<std::uint64_t> instant_demarrage(pid_t pid);

// Reads exactly `tampon.size()` bytes at `adresse`; false on any shortfall (errno says why).
bool lire_memoire_distante(pid_t pid, std::uint64_t adresse, std::span<std::uint8_t> tampon);

// The system's text for an error of reading another process, with the ptrace policy when it is the one
// refusing: "Operation not permitted (kernel.yama.ptrace_scope = 1)".
std::string raison_lecture_refusee(int erreur);

}  // namespace plateforme
