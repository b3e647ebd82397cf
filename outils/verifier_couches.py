#!/usr/bin/env python3
"""Checks the layers of the core: which folder of src/ may include which, and where the libraries that
are slow to compile or tied to the desktop may be included; and, in src/ and the tests, the rules of
concurrency that a compiler does not see: no detached thread, no fixed sleep.

    verifier_couches.py <src folder> [<tests folder>]
    verifier_couches.py --essai     (checks that planted faults of every kind are reported)

Prints one line per fault and exits with 1 when there is one.

Dependencies point down: app knows everyone and nobody knows app; a feature folder includes only itself
and the layers below it; src/lib, the base, includes nothing of the program above it, and names no type
defined above it (not even declared ahead: what the base needs of an upper type, it takes through a type
of its own that the upper layer fills in). No two folders include each other, even through others.

Every thread has an owner that stops and joins it: nothing detaches one. Nothing sleeps a fixed time to
let something happen: code waits for the state it needs (an event, a channel, a timer of the injected
clock), tests for the state they check. Two kinds of line may still sleep, each saying so in a comment:
"// temps physique : …" where the time itself is what is simulated (a key held down as a finger holds it,
a fake game's own clock), and "// sondage : …" for the pause between two looks of the one helper that
waits, bounded, for a state only visible from outside (a process, a file).
"""
import re
import sys
import tempfile
from pathlib import Path

BASE = {"lib"}
PLATEFORME = BASE | {"plateforme"}
# What each layer may include ("features/x" stands for the file's own feature folder).
PERMIS = {
    "lib": BASE,
    "plateforme": PLATEFORME,
    "reseau": PLATEFORME | {"reseau"},
    "hote": PLATEFORME | {"hote"},
    "twitch": PLATEFORME | {"reseau", "twitch"},
    "obs": PLATEFORME | {"reseau", "hote", "obs"},
    "serveur": PLATEFORME | {"reseau", "hote", "serveur"},
    "capture_clavier": PLATEFORME | {"hote", "capture_clavier"},
    "features": PLATEFORME | {"reseau", "hote", "obs", "twitch", "serveur", "capture_clavier"},
    "app": PLATEFORME | {"reseau", "hote", "obs", "twitch", "serveur", "capture_clavier", "features", "app"},
    "main": {"app"},
}

# Outside libraries and the only folders that may include them.
BIBLIOTHEQUES = [
    ("Beast", re.compile(r"boost/beast"), ("reseau/", "serveur/")),
    ("curl", re.compile(r"curl/"), ("reseau/",)),
    ("GTK/WebKit", re.compile(r"(gtk|gdk|webkit2|libsoup)/"), ("hote/gtk/",)),
    ("libsecret", re.compile(r"libsecret/"), ("plateforme/",)),
    ("GLib", re.compile(r"(glib|glib-object|glib-unix)\.h$|(glib|gio|gobject)/"), ("plateforme/", "hote/gtk/")),
    ("X11", re.compile(r"^X11/"), ("plateforme/",)),
    ("SDL", re.compile(r"^SDL2?/"), ("plateforme/",)),
    ("PulseAudio", re.compile(r"^pulse/"), ("plateforme/",)),
]

INCLUSION = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def couche(relatif: str) -> str:
    if "/" not in relatif:
        return "main" if relatif == "main.cpp" else relatif
    return relatif.split("/", 1)[0]


def cible(chemin_inclus: str) -> str:
    """The layer an include names, written "features/x" for a feature folder."""
    parties = chemin_inclus.split("/")
    if parties[0] == "features" and len(parties) > 2:
        return "features/" + parties[1]
    return parties[0]


def violations(racine: Path):
    for fichier in sorted(racine.rglob("*")):
        if fichier.suffix not in (".cpp", ".hpp", ".h", ".c"):
            continue
        relatif = fichier.relative_to(racine).as_posix()
        couche_fichier = couche(relatif)
        propre_feature = "features/" + relatif.split("/")[1] if couche_fichier == "features" else None
        for numero, ligne in enumerate(fichier.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUSION.match(ligne)
            if not m:
                continue
            genre, inclus = m.groups()
            if genre == '"':
                vers = cible(inclus)
                if vers == "main" or "/" not in inclus:
                    continue
                permis = PERMIS.get(couche_fichier)
                if permis is None:
                    yield f"{relatif}:{numero}: dossier inconnu des couches ({couche_fichier})"
                    continue
                base_vers = vers.split("/", 1)[0]
                if vers.startswith("features/"):
                    ok = couche_fichier == "app" or vers == propre_feature
                else:
                    ok = base_vers in permis
                if not ok:
                    yield f"{relatif}:{numero}: {couche_fichier} n'inclut pas {vers} ({inclus})"
            else:
                for nom, motif, dossiers in BIBLIOTHEQUES:
                    if motif.search(inclus) and not relatif.startswith(dossiers):
                        yield f"{relatif}:{numero}: {nom} ({inclus}) hors de {', '.join(dossiers)}"
                if inclus == "sodium.h" and fichier.suffix in (".hpp", ".h"):
                    yield f"{relatif}:{numero}: <sodium.h> dans un en-tête"


DEFINITION = re.compile(r"^\s*(?:class|struct|enum\s+class|enum|union)\s+([A-Z]\w*)\s*(?:final\s*)?(?:[:{]|$)")
PARAMETRE = re.compile(r"\b(?:class|typename)\s*(?:\.\.\.)?\s*([A-Z]\w*)\s*(?=[,>=])")
IDENTIFIANT = re.compile(r"\b[A-Z]\w*\b")


def sans_commentaires(texte: str) -> str:
    """The code alone: comments and the contents of text literals removed, lines kept in place."""
    texte = re.sub(r"//[^\n]*", "", texte)
    texte = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), texte, flags=re.S)
    return re.sub(r'"(?:\\.|[^"\\\n])*"', '""', texte)


def sources(racine: Path):
    for fichier in sorted(racine.rglob("*")):
        if fichier.suffix in (".cpp", ".hpp", ".h", ".c"):
            yield fichier, fichier.relative_to(racine).as_posix()


def noms_hors_base(racine: Path):
    """Where the base names a type the layers above it define."""
    definis_base, definis_haut = set(), {}
    for fichier, relatif in sources(racine):
        for ligne in sans_commentaires(fichier.read_text(encoding="utf-8", errors="replace")).splitlines():
            m = DEFINITION.match(ligne)
            if not m:
                continue
            if couche(relatif) == "lib":
                definis_base.add(m.group(1))
            else:
                definis_haut.setdefault(m.group(1), relatif)
    for fichier, relatif in sources(racine):
        if couche(relatif) != "lib":
            continue
        code = sans_commentaires(fichier.read_text(encoding="utf-8", errors="replace"))
        locaux = definis_base | set(PARAMETRE.findall(code))
        for numero, ligne in enumerate(code.splitlines(), 1):
            for nom in dict.fromkeys(IDENTIFIANT.findall(ligne)):
                if nom in definis_haut and nom not in locaux:
                    yield f"{relatif}:{numero}: la base nomme {nom} ({definis_haut[nom]})"


def cycles_de_dossiers(racine: Path):
    """Every include that closes a circle of folders (a folder that reaches itself through others)."""
    aretes = {}
    for fichier, relatif in sources(racine):
        dossier = str(Path(relatif).parent)
        for numero, ligne in enumerate(fichier.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUSION.match(ligne)
            if not m or m.group(1) != '"' or "/" not in m.group(2) or not (racine / m.group(2)).is_file():
                continue
            vers = str(Path(m.group(2)).parent)
            if vers != dossier:
                aretes.setdefault((dossier, vers), []).append(f"{relatif}:{numero}")
    suivants = {}
    for de, vers in aretes:
        suivants.setdefault(de, set()).add(vers)

    def atteint(depart: str, but: str) -> bool:
        vus, pile = set(), [depart]
        while pile:
            d = pile.pop()
            if d == but:
                return True
            if d not in vus:
                vus.add(d)
                pile.extend(suivants.get(d, ()))
        return False

    for (de, vers), lieux in sorted(aretes.items()):
        if atteint(vers, de):
            for lieu in lieux:
                yield f"{lieu}: cycle de dossiers ({de} → {vers} → … → {de})"


SOMMEIL = re.compile(r"\b(sleep_for|sleep_until|usleep|nanosleep|clock_nanosleep)\s*\(|(^|[^\w.:])sleep\s*\(|\btime\.sleep\s*\(")
DETACHE = re.compile(r"\.detach\s*\(\s*\)|\bpthread_detach\s*\(")
EXCEPTIONS_SOMMEIL = ("// temps physique :", "// sondage :")


def fautes_de_concurrence(racine: Path):
    for fichier in sorted(racine.rglob("*")):
        if fichier.suffix not in (".cpp", ".hpp", ".h", ".c"):
            continue
        relatif = fichier.relative_to(racine).as_posix()
        for numero, ligne in enumerate(fichier.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            code = ligne.split("//", 1)[0] if not ligne.lstrip().startswith("//") else ""
            if DETACHE.search(code):
                yield f"{relatif}:{numero}: fil détaché (chaque fil a un propriétaire qui l'arrête et le rejoint)"
            if SOMMEIL.search(ligne) and not ligne.lstrip().startswith(("//", "/*", "*")):
                if not any(exception in ligne for exception in EXCEPTIONS_SOMMEIL):
                    yield f"{relatif}:{numero}: attente d'une durée fixe (attendre l'état voulu)"


# A tree of one-line files, each with one include: True when it must be reported.
ESSAI = {
    "lib/a.hpp": ('#include "app/demarrage.hpp"', True),
    "lib/b.hpp": ('#include "features/twitch/oauth.hpp"', True),
    "lib/c.hpp": ('#include "obs/client/obs_client.hpp"', True),
    "lib/d.hpp": ('#include "hote/app_handle.hpp"', True),
    "lib/e.cpp": ('#include "serveur/serveur_diffusion.hpp"', True),
    "lib/f.cpp": ('#include "lib/json.hpp"', False),
    "plateforme/a.cpp": ('#include "reseau/client_http.hpp"', True),
    "features/x/a.cpp": ('#include "features/y/b.hpp"', True),
    "features/x/b.cpp": ('#include "features/x/c.hpp"', False),
    "features/x/c.hpp": ('#include "app/sortie.hpp"', True),
    "features/x/d.cpp": ('#include "obs/production.hpp"', False),
    "obs/a.cpp": ("#include <curl/curl.h>", True),
    "reseau/a.cpp": ("#include <curl/curl.h>", False),
    "features/x/e.cpp": ("#include <boost/beast/http.hpp>", True),
    "serveur/a.cpp": ("#include <boost/beast/http.hpp>", False),
    "reseau/b.cpp": ("#include <gtk/gtk.h>", True),
    "hote/gtk/a.cpp": ("#include <webkit2/webkit2.h>", False),
    "features/x/f.cpp": ("#include <libsecret/secret.h>", True),
    "plateforme/b.cpp": ("#include <libsecret/secret.h>", False),
    "features/x/g.cpp": ("#include <glib.h>", True),
    "hote/a.cpp": ("#include <gio/gio.h>", True),
    "plateforme/c.cpp": ("#include <glib.h>", False),
    "hote/b.hpp": ("#include <sodium.h>", True),
    "hote/c.cpp": ("#include <sodium.h>", False),
    "features/x/h.cpp": ("#include <X11/Xlib.h>", True),
    "capture_clavier/a.cpp": ("#include <SDL2/SDL.h>", True),
    "plateforme/d.cpp": ("#include <X11/Xlib.h>", False),
    "features/x/j.cpp": ("#include <pulse/context.h>", True),
    "plateforme/e.cpp": ("#include <pulse/mainloop.h>", False),
    "features/x/i.cpp": ('#include "capture_clavier/moteur.hpp"', False),
    "capture_clavier/b.cpp": ('#include "features/x/a.hpp"', True),
    "main.cpp": ('#include "app/demarrage.hpp"', False),
}

# The same for the base's names and the folders' circles.
ESSAI_NOMS = {
    "obs/client.hpp": ("class ObsClient {", False),
    "hote/app.hpp": ("class AppHandle : public Base {", False),
    "lib/a.hpp": ("class ObsClient;", True),
    "lib/b.hpp": ("    std::shared_ptr<AppHandle> app;", True),
    "lib/c.hpp": ("// what an ObsClient answers", False),
    "lib/d.hpp": ("template <class AppHandle> void f(AppHandle& a);", False),
    "lib/e.hpp": ("struct Registre { int n; };", False),
    "lib/f.hpp": ('    auto texte = "ObsClient";', False),
}
ESSAI_CYCLES = {
    "lib/commandes/a.hpp": ('#include "lib/contrat/b.hpp"', True),
    "lib/contrat/b.hpp": ('#include "lib/json/c.hpp"', True),
    "lib/json/c.hpp": ('#include "lib/commandes/d.hpp"', True),
    "lib/commandes/d.hpp": ("", False),
    "lib/json/e.hpp": ('#include "lib/base/f.hpp"', False),
    "lib/base/f.hpp": ("", False),
}

# The same for the concurrency rules, over src/ and the tests.
ESSAI_CONCURRENCE = {
    "lib/a.cpp": ("    fil.detach();", True),
    "lib/b.cpp": ("    std::thread([] {}).detach();", True),
    "lib/c.cpp": ("    pthread_detach(fil);", True),
    "lib/d.cpp": ("    asio::co_spawn(ex, tache(), asio::detached);", False),
    "lib/e.cpp": ("    std::this_thread::sleep_for(30ms);  // the last steps run meanwhile", True),
    "lib/f.cpp": ("    std::this_thread::sleep_until(echeance);", True),
    "lib/g.c": ("    usleep(50000);", True),
    "lib/h.c": ("    nanosleep(&attente, NULL);", True),
    "lib/i.cpp": ('    auto script = "import time; time.sleep(120)";', True),
    "lib/j.c": ("    sleep(1);", True),
    "lib/k.cpp": ("    std::this_thread::sleep_for(120ms);  // temps physique : a key held as a finger holds it", False),
    "lib/l.cpp": ("    std::this_thread::sleep_for(20ms);  // sondage : a process's end shows only from outside", False),
    "lib/m.cpp": ("    // std::this_thread::sleep_for(30ms) was here", False),
    "lib/n.cpp": ("    minuterie.expires_after(30ms);", False),
    "lib/o.cpp": ("    fil_.joindre();  // never detach()", False),
}


def essai_de(arbre, verification, quoi: str) -> bool:
    with tempfile.TemporaryDirectory() as dossier:
        racine = Path(dossier)
        for relatif, (ligne, _) in arbre.items():
            (racine / relatif).parent.mkdir(parents=True, exist_ok=True)
            (racine / relatif).write_text(ligne + "\n")
        signales = {ligne.split(":", 1)[0] for ligne in verification(racine)}
    attendus = {relatif for relatif, (_, faute) in arbre.items() if faute}
    for relatif in sorted(attendus - signales):
        print(f"non signalé : {relatif} ({arbre[relatif][0]})")
    for relatif in sorted(signales - attendus):
        print(f"signalé à tort : {relatif} ({arbre[relatif][0]})")
    if signales != attendus:
        return False
    print(f"{len(attendus)} fautes plantées signalées, {len(arbre) - len(attendus)} {quoi}")
    return True


def essai() -> int:
    couches = essai_de(ESSAI, violations, "inclusions permises acceptées")
    noms = essai_de(ESSAI_NOMS, noms_hors_base, "noms permis acceptés")
    cycles = essai_de(ESSAI_CYCLES, cycles_de_dossiers, "inclusions sans cycle acceptées")
    concurrence = essai_de(ESSAI_CONCURRENCE, fautes_de_concurrence, "lignes permises acceptées")
    return 0 if couches and noms and cycles and concurrence else 1


def main() -> int:
    if sys.argv[1:] == ["--essai"]:
        return essai()
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    trouvees = list(violations(Path(sys.argv[1])))
    trouvees += list(noms_hors_base(Path(sys.argv[1])))
    trouvees += list(cycles_de_dossiers(Path(sys.argv[1])))
    for ligne in trouvees:
        print(ligne)
    fautes = []
    for dossier in sys.argv[1:]:
        fautes += [f"{Path(dossier).name}/{ligne}" for ligne in fautes_de_concurrence(Path(dossier))]
    for ligne in fautes:
        print(ligne)
    if trouvees:
        print(f"{len(trouvees)} inclusion(s) ou nom(s) hors de leur couche")
    if fautes:
        print(f"{len(fautes)} faute(s) de concurrence")
    if trouvees or fautes:
        return 1
    print("Couches et règles de concurrence respectées")
    return 0


if __name__ == "__main__":
    sys.exit(main())
