#!/usr/bin/env python3
"""Checks the layers of the core: which folder of src/ may include which, and where the libraries that
are slow to compile or tied to the desktop may be included.

    verifier_couches.py <src folder>
    verifier_couches.py --essai     (checks that planted faults of every kind are reported)

Prints one line per include out of its layer and exits with 1 when there is one.

Dependencies point down: app knows everyone and nobody knows app; a feature folder includes only itself
and the layers below it; src/lib, the base, includes nothing of the program above it.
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


def essai() -> int:
    with tempfile.TemporaryDirectory() as dossier:
        racine = Path(dossier)
        for relatif, (ligne, _) in ESSAI.items():
            (racine / relatif).parent.mkdir(parents=True, exist_ok=True)
            (racine / relatif).write_text(ligne + "\n")
        signales = {ligne.split(":", 1)[0] for ligne in violations(racine)}
    attendus = {relatif for relatif, (_, faute) in ESSAI.items() if faute}
    for relatif in sorted(attendus - signales):
        print(f"non signalé : {relatif} ({ESSAI[relatif][0]})")
    for relatif in sorted(signales - attendus):
        print(f"signalé à tort : {relatif} ({ESSAI[relatif][0]})")
    if signales != attendus:
        return 1
    print(f"{len(attendus)} fautes plantées signalées, {len(ESSAI) - len(attendus)} inclusions permises acceptées")
    return 0


def main() -> int:
    if sys.argv[1:] == ["--essai"]:
        return essai()
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    trouvees = list(violations(Path(sys.argv[1])))
    for ligne in trouvees:
        print(ligne)
    if trouvees:
        print(f"{len(trouvees)} inclusion(s) hors de leur couche")
        return 1
    print("Couches respectées")
    return 0


if __name__ == "__main__":
    sys.exit(main())
