import { afterEach, describe, expect, it, vi } from 'vitest';
import { changerLangue } from '../../base/textes';
import { cleDate, grilleMois, joursAvecEvenements, titreMois } from './calendrier';
import { PontMemoire } from '../../test/pont-memoire';
import { ACTIONS_APP, ecouterFermeture, executerAction, type Dependances } from '../../orchestration/controles-app';
import { groupeApresClic, statutObs } from './groupes-sidebar';
import { nomRenomme, ordreOnglets, texteOnglet } from './onglets';
import { fermeturePermise, reinitialiserTout } from './reinitialisation';
import { teinteAccent } from './teintes';

afterEach(() => vi.restoreAllMocks());

describe('mini calendar', () => {
  it.each([
    [2026, 2, 6, 31], // March 2026 starts on a Sunday
    [2026, 5, 0, 30], // June 2026 starts on a Monday
    [2024, 1, 3, 29], // February 2024 (leap year) starts on a Thursday
  ])('%i-%i has %i empty cells before %i days', (annee, mois, vides, jours) => {
    const grille = grilleMois(annee, mois);
    expect(grille.videsAvant).toBe(vides);
    expect(grille.jours.length).toBe(jours);
    expect(grille.jours.at(-1)?.cle).toBe(cleDate(annee, mois, jours));
  });

  it('keys days as YYYY-MM-DD and marks the days that have events', () => {
    expect(cleDate(2026, 11, 14)).toBe('2026-12-14');
    const marques = joursAvecEvenements([{ date: '2026-12-14' }, { date: '2026-12-14' }, { date: '2027-01-02' }]);
    expect([...marques]).toEqual(['2026-12-14', '2027-01-02']);
  });

  it('titles the month in full with capitals in the interface locale', () => {
    const d = new Date(2026, 11, 3);
    expect(titreMois(d, 'fr-FR')).toBe('Décembre 2026');
    expect(titreMois(d, 'en-US')).toBe('December 2026');
  });
});

describe('scene tabs', () => {
  const s = (nom: string, miseEnAvant = false, privee = false) => ({ nom, miseEnAvant, privee });
  it('puts highlighted scenes first, each group in store order, and hides private names', () => {
    const ordre = ordreOnglets([s('A'), s('B', true), s('C'), s('D', true)]);
    expect(ordre.map((x) => x.nom)).toEqual(['B', 'D', 'A', 'C']);
    expect(ordreOnglets([s('A'), s('B'), s('C', true)]).map((x) => x.nom)).toEqual(['C', 'A', 'B']);
    expect([texteOnglet(s('Jeu', false, true)), texteOnglet(s('Jeu'))]).toEqual(['•••', 'Jeu']);
  });

  it('keeps the name on a blank rename and trims the others', () => {
    expect([nomRenomme('   '), nomRenomme('  Intro ')]).toEqual([null, 'Intro']);
  });
});

describe('sidebar and top bar helpers', () => {
  it('opens one group at a time and closes the open one on a second click', () => {
    expect(groupeApresClic(null, 'outils')).toBe('outils');
    expect(groupeApresClic('outils', 'scene')).toBe('scene');
    expect(groupeApresClic('scene', 'scene')).toBeNull();
  });

  it('states the OBS connection', () => {
    expect(['connecte', 'en-cours', 'erreur', 'deconnecte', 'autre'].map((e) => statutObs(e).cle)).toEqual([
      'sidebar.connecte',
      'sidebar.enCours',
      'sidebar.erreur',
      'sidebar.deconnecte',
      'sidebar.deconnecte',
    ]);
  });

  it('tints an rgba accent by replacing its alpha', () => {
    expect(teinteAccent('rgba(239, 68, 68, 0.92)', 0.16)).toBe('rgba(239, 68, 68, 0.16)');
    expect(teinteAccent('#fff', 0.5)).toBe('#fff');
  });
});

describe('application controls', () => {
  function banc(reponse: boolean | Error, commande: unknown = null) {
    const journal: string[] = [];
    const dependances: Dependances = {
      demander: async (message, options) => {
        journal.push(`demander ${message} | ${options.title} | ${options.kind}`);
        if (reponse instanceof Error) throw reponse;
        return reponse;
      },
      invoquer: async (c) => {
        journal.push(`invoquer ${c}`);
        if (commande instanceof Error) throw commande;
        return commande;
      },
      attendre: async (ms) => void journal.push(`attendre ${ms}`),
      sauverAvantFin: async () => void journal.push('sauver'),
    };
    const occupee = (a: string | null) => journal.push(`occupee ${a}`);
    return { journal, dependances, occupee };
  }
  const action = (nom: string) => ACTIONS_APP.find((a) => a.action === nom)!;

  it('asks before stopping, in the current language, and does nothing on No or a dialog failure', async () => {
    await changerLangue('fr');
    for (const reponse of [false, new Error('pas de dialogue')]) {
      const { journal, dependances, occupee } = banc(reponse);
      await executerAction(action('stop'), occupee, dependances);
      expect(journal).toEqual(["demander Fermer toute l'application Tessaron ? | Confirmation | warning"]);
    }
    await changerLangue('en');
  });

  it('runs a confirmed restart: busy, pending saves written, command, busy cleared 400 ms after it settled', async () => {
    const { journal, dependances, occupee } = banc(true);
    await executerAction(action('restart'), occupee, dependances);
    expect(journal).toEqual([
      'demander Restart the entire Tessaron application? | Confirmation | warning',
      'occupee restart',
      'sauver',
      'invoquer app_redemarrer',
      'attendre 400',
      'occupee null',
    ]);
  });

  it('says why a restart the program could not make did not happen', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { journal, dependances, occupee } = banc(true);
    const dits: string[] = [];
    const refus = () => Promise.reject('Redémarrage impossible : No such file or directory');
    await executerAction(action('restart'), occupee, { ...dependances, invoquer: refus, signaler: (m) => void dits.push(m) });
    expect(journal.at(-1)).toBe('occupee null');
    expect(dits).toEqual(['Redémarrage impossible : No such file or directory — the application keeps running without restarting.']);
  });

  it('on the window closed, writes what waits to be saved before asking the program to quit, once listened', async () => {
    const pont = new PontMemoire().installer();
    try {
      const { journal, dependances } = banc(true);
      let fin: () => void = () => {};
      const sauve = new Promise<void>((r) => (fin = r));
      const arreter = ecouterFermeture({ ...dependances, sauverAvantFin: () => (journal.push('sauver'), sauve) });
      pont.recevoir('hote:fermeture', null);
      await Promise.resolve();
      expect(journal).toEqual(['sauver']);
      fin();
      await vi.waitFor(() => expect(journal).toEqual(['sauver', 'invoquer app_quitter']));
      arreter();
      pont.recevoir('hote:fermeture', null);
      await Promise.resolve();
      expect(journal).toEqual(['sauver', 'invoquer app_quitter']);
    } finally {
      PontMemoire.retirer();
    }
  });

  it('refreshes without asking and only logs a rejection', async () => {
    const erreur = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { journal, dependances, occupee } = banc(true, new Error('Non connecté à OBS'));
    await executerAction(action('refresh'), occupee, dependances);
    expect(journal).toEqual(['occupee refresh', 'invoquer diffusion_rafraichir', 'attendre 400', 'occupee null']);
    expect(erreur).toHaveBeenCalledWith('[ControlesApp] Erreur refresh :', expect.any(Error));
  });
});

describe('full reset', () => {
  function banc(reset: unknown, redemarrage: unknown = null) {
    const journal: string[] = [];
    const planifies: (() => void)[] = [];
    const deps = {
      invoquer: async (c: string) => {
        journal.push(c);
        const r = c === 'app_redemarrer' ? redemarrage : reset;
        if (r instanceof Error || typeof r === 'string') throw r instanceof Error ? r.message : r;
        return r;
      },
      suspendreSauvegarde: (s: boolean) => journal.push(`suspendre ${s}`),
      recharger: () => journal.push('recharger'),
      planifier: (f: () => void, ms: number) => (journal.push(`planifier ${ms}`), planifies.push(f)),
    };
    const changer = (e: string, t?: string) => journal.push(t === undefined ? e : `${e}: ${t}`);
    return { journal, planifies, deps, changer };
  }

  it('deletes, then restarts 1.5 s later, reloading the page when the restart is refused', async () => {
    for (const [redemarrage, fin] of [
      [null, []],
      [new Error('non'), ['recharger']],
    ] as const) {
      const { journal, planifies, deps, changer } = banc(null, redemarrage);
      await reinitialiserTout(changer, deps);
      expect(journal).toEqual(['suppression', 'suspendre true', 'reinitialiser_toutes_donnees', 'termine', 'planifier 1500']);
      planifies[0]();
      await Promise.resolve();
      await Promise.resolve();
      expect(journal.slice(5)).toEqual(['app_redemarrer', ...fin]);
    }
  });

  it('lets the scenes save again and shows the core text when the reset fails', async () => {
    const { journal, planifies, deps, changer } = banc('Impossible de supprimer qiv-config.dat : occupé');
    await reinitialiserTout(changer, deps);
    expect(journal).toEqual([
      'suppression',
      'suspendre true',
      'reinitialiser_toutes_donnees',
      'suspendre false',
      'erreur: Impossible de supprimer qiv-config.dat : occupé',
    ]);
    expect(planifies).toEqual([]);
  });

  it('can be closed in every step but the deletion', () => {
    expect((['confirmation', 'suppression', 'termine', 'erreur'] as const).map(fermeturePermise)).toEqual([true, false, true, true]);
  });
});
