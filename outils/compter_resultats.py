#!/usr/bin/env python3
"""Counts what a test run did and prints its closing line, "N passed, N failed, N skipped".

    compter_resultats.py [--ci] [--ctest NOM=rapport.xml …] [--vitest rapport.json] [--check STATUT]
    compter_resultats.py --essai     (checks the counting on made-up reports)

--ctest: a CTest JUnit report, NOM naming the run in the messages (a run under another locale, under
ThreadSanitizer…); a missing or unreadable report counts as one failure, and so does a report of no test
(a run whose selection, a label say, picked nothing). --vitest: Vitest's JSON report.
--check: svelte-check's exit status (0 passed, anything else failed).

A skipped test says why; with --ci (the CI run) a skip is a failure unless its reason starts with
RAISON_MACHINE, which a test writes for a limit of the machine that no run can lift (a kernel feature, a
hard limit set above it). A peer that the scripts install and that does not start is no such limit: its
tests fail. A test CTest could not start (missing resources, missing executable) is a failure.
Prints one line per failed or skipped test with its reason, then the closing line; exits 1 when anything
failed.
"""
import json
import sys
import tempfile
import xml.etree.ElementTree as ET
from dataclasses import dataclass, field
from pathlib import Path

RAISON_MACHINE = "hors de portée de la machine : "


@dataclass
class Bilan:
    passes: int = 0
    echecs: list[str] = field(default_factory=list)
    sautes: list[str] = field(default_factory=list)


def raison_saut(sortie: str) -> str:
    """GoogleTest's skip message: the lines between "…: Skipped" and "[  SKIPPED ]"."""
    lignes = sortie.splitlines()
    for i, ligne in enumerate(lignes):
        if ligne.rstrip().endswith(": Skipped"):
            suite = []
            for autre in lignes[i + 1:]:
                if autre.startswith("[  SKIPPED ]"):
                    break
                suite.append(autre.strip())
            return " ".join(s for s in suite if s) or "sans raison donnée"
    return "sans raison donnée"


def raison_echec(sortie: str) -> str:
    """The first words of GoogleTest's first failure (what the assertion said, past its own lines), or of a
    sanitizer's report; empty when the output names none."""
    lignes = sortie.splitlines()
    for i, ligne in enumerate(lignes):
        if "ThreadSanitizer:" in ligne or "AddressSanitizer:" in ligne or "runtime error:" in ligne:
            return ligne.strip()[:200]
        if ligne.rstrip().endswith(": Failure"):
            for autre in lignes[i + 1:]:
                texte = autre.strip()
                if texte and not texte.startswith(("Value of:", "Actual:", "Expected:", "Which is:")):
                    return texte[:200]
        if "C++ exception with description" in ligne:
            return ligne.strip()[:200]
    return ""


def lire_ctest(bilan: Bilan, nom: str, chemin: Path, ci: bool) -> None:
    prefixe = f"[{nom}] " if nom else ""
    try:
        racine = ET.parse(chemin).getroot()
    except (OSError, ET.ParseError) as erreur:
        bilan.echecs.append(f"{prefixe}rapport CTest illisible ({chemin}) : {erreur}")
        return
    cas_lus = list(racine.iter("testcase"))
    if not cas_lus:
        bilan.echecs.append(f"{prefixe}aucun test choisi ({chemin})")
    for cas in cas_lus:
        test = prefixe + (cas.get("name") or "?")
        statut = cas.get("status")
        saut = cas.find("skipped")
        sortie = cas.findtext("system-out") or ""
        if statut == "run" and cas.find("failure") is None:
            bilan.passes += 1
        elif statut == "notrun" and saut is not None and saut.get("message") in ("SKIP_REGULAR_EXPRESSION_MATCHED", "Disabled"):
            raison = raison_saut(sortie) if saut.get("message") != "Disabled" else "désactivé"
            if ci and not raison.startswith(RAISON_MACHINE):
                bilan.echecs.append(f"{test} : sauté, refusé en CI ({raison})")
            else:
                bilan.sautes.append(f"{test} : {raison}")
        elif statut == "notrun":
            message = saut.get("message") if saut is not None else "non lancé"
            bilan.echecs.append(f"{test} : non lancé ({message})")
        else:
            raison = raison_echec(sortie)
            bilan.echecs.append(f"{test} : {raison}" if raison else test)


def lire_vitest(bilan: Bilan, chemin: Path, ci: bool) -> None:
    try:
        rapport = json.loads(chemin.read_text())
    except (OSError, ValueError) as erreur:
        bilan.echecs.append(f"[vitest] rapport illisible ({chemin}) : {erreur}")
        return
    for fichier in rapport.get("testResults", []):
        for cas in fichier.get("assertionResults", []):
            nom = f"[vitest] {Path(fichier.get('name', '')).name} › {cas.get('fullName', '?')}"
            statut = cas.get("status")
            if statut == "passed":
                bilan.passes += 1
            elif statut in ("pending", "skipped", "todo", "disabled"):
                (bilan.echecs if ci else bilan.sautes).append(f"{nom} : {statut}" + (", refusé en CI" if ci else ""))
            else:
                bilan.echecs.append(nom)
        # A file that failed to load has no cases but fails all the same.
        if fichier.get("status") == "failed" and not fichier.get("assertionResults"):
            bilan.echecs.append(f"[vitest] {fichier.get('name', '?')} : {fichier.get('message', 'échec au chargement')}")
    if not rapport.get("success", False) and not bilan.echecs:
        bilan.echecs.append("[vitest] exécution en échec")


def compter(arguments: list[str]) -> tuple[Bilan, str]:
    ci = "--ci" in arguments
    bilan = Bilan()
    i = 0
    while i < len(arguments):
        option = arguments[i]
        if option == "--ctest":
            nom, _, chemin = arguments[i + 1].rpartition("=")
            lire_ctest(bilan, nom, Path(chemin), ci)
            i += 2
        elif option == "--vitest":
            lire_vitest(bilan, Path(arguments[i + 1]), ci)
            i += 2
        elif option == "--check":
            if arguments[i + 1] == "0":
                bilan.passes += 1
            else:
                bilan.echecs.append("svelte-check")
            i += 2
        else:
            i += 1
    lignes = [f"ÉCHEC  {e}" for e in bilan.echecs] + [f"SAUTÉ  {s}" for s in bilan.sautes]
    lignes.append(f"{bilan.passes} passed, {len(bilan.echecs)} failed, {len(bilan.sautes)} skipped")
    return bilan, "\n".join(lignes)


# Made-up reports and what the counting must make of them.
CTEST_ESSAI = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="essai" tests="6">
  <testcase name="Unite.Passe" status="run"><system-out>ok</system-out></testcase>
  <testcase name="ObsPair.ConnexionReelle" status="fail"><failure message=""/>
    <system-out>obs_reel.cpp:40: Failure
OBS ne démarre pas : OBS introuvable : /bin/absent</system-out></testcase>
  <testcase name="Audio.AvecObs" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>audio_obs_peer_test.cpp:43: Skipped
obs absent
[  SKIPPED ] Audio.AvecObs (0 ms)</system-out></testcase>
  <testcase name="Fichier.Seccomp" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>fichier_atomique_test.cpp:78: Skipped
hors de portée de la machine : seccomp indisponible ici
[  SKIPPED ] Fichier.Seccomp (1 ms)</system-out></testcase>
  <testcase name="Fenetre.Lourde" status="notrun"><skipped message="Insufficient resources"/>
    <system-out>Insufficient resources for test Fenetre.Lourde</system-out></testcase>
  <testcase name="Reseau.Passe" status="run"><system-out>ok</system-out></testcase>
</testsuite>
"""
VITEST_ESSAI = {
    "success": True,
    "testResults": [{"name": "/i/src/a.test.ts", "status": "passed", "assertionResults": [
        {"fullName": "a passe", "status": "passed"}, {"fullName": "a attend", "status": "skipped"}]}],
}
ESSAIS = [
    # (options, closing line, lines that must appear)
    ([], "4 passed, 2 failed, 3 skipped",
     ["SAUTÉ  Audio.AvecObs : obs absent", "ÉCHEC  Fenetre.Lourde : non lancé (Insufficient resources)"]),
    (["--ci"], "4 passed, 4 failed, 1 skipped",
     ["ÉCHEC  ObsPair.ConnexionReelle : OBS ne démarre pas : OBS introuvable : /bin/absent",
      "ÉCHEC  Audio.AvecObs : sauté, refusé en CI (obs absent)",
      "SAUTÉ  Fichier.Seccomp : hors de portée de la machine : seccomp indisponible ici",
      "ÉCHEC  [vitest] a.test.ts › a attend : skipped, refusé en CI"]),
]


def essai() -> int:
    fautes = []
    with tempfile.TemporaryDirectory() as dossier:
        ctest = Path(dossier) / "ctest.xml"
        ctest.write_text(CTEST_ESSAI)
        vitest = Path(dossier) / "vitest.json"
        vitest.write_text(json.dumps(VITEST_ESSAI))
        for options, fin, attendues in ESSAIS:
            bilan, texte = compter(options + ["--ctest", f"={ctest}", "--vitest", str(vitest), "--check", "0"])
            lignes = texte.splitlines()
            if lignes[-1] != fin:
                fautes.append(f"{options} : « {lignes[-1]} » au lieu de « {fin} »")
            fautes += [f"{options} : ligne absente « {a} »" for a in attendues if a not in lignes]
        _, texte = compter(["--ci", "--ctest", f"fr_FR={Path(dossier) / 'absent.xml'}"])
        if not texte.splitlines()[-1].startswith("0 passed, 1 failed"):
            fautes.append(f"rapport absent non compté : {texte}")
        # What CTest writes when its selection picks nothing (ctest -L '^tsan$' with no such test).
        vide = Path(dossier) / "vide.xml"
        vide.write_text('<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="(empty)" tests="0" failures="0"/>')
        _, texte = compter(["--ci", "--ctest", f"TSan={vide}"])
        if not texte.splitlines()[-1].startswith("0 passed, 1 failed") or "ÉCHEC  [TSan] aucun test choisi" not in texte:
            fautes.append(f"sélection vide non comptée : {texte}")
    for faute in fautes:
        print(faute)
    if fautes:
        return 1
    print(f"{len(ESSAIS) + 2} comptages attendus obtenus")
    return 0


def main() -> int:
    if sys.argv[1:] == ["--essai"]:
        return essai()
    bilan, texte = compter(sys.argv[1:])
    print(texte)
    return 1 if bilan.echecs else 0


if __name__ == "__main__":
    sys.exit(main())
