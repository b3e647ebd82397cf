import { flushSync, mount, unmount, type Component } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import GuideDemarrage from '../../features/bienvenue/GuideDemarrage.svelte';
import CalqueCartes from '../cartes/CalqueCartes.svelte';
import ModaleBienvenue from '../../features/bienvenue/ModaleBienvenue.svelte';
import { cartesOuvertes, fermerToutesCartes, ouvrirCarte } from '../../base/registre-cartes';
import { erreurConnexion, etatConnexion } from '../../features/obs';
import { modeAffichageStore, scanlinesStore } from '../../features/preferences/store';
import { dateSelectionneeStore, evenementsStore } from '../../features/planning/store';
import { etatInitial, scenes, scenesStore, creerNouvelleScene } from '../../features/scenes/store';
import { PontMemoire, magasinMemoire } from '../../test/pont-memoire';
import MiniCalendrier from './MiniCalendrier.svelte';
import ModaleReinitialisation from './ModaleReinitialisation.svelte';
import SceneSwitcher from './SceneSwitcher.svelte';
import Sidebar from './Sidebar.svelte';
import Topbar from './Topbar.svelte';
import { configWebsocketIntrouvable } from '../../test/enregistrements';

const montes: ReturnType<typeof mount>[] = [];
function monter<P extends Record<string, unknown>>(composant: Component<P>, props: P = {} as P) {
  const m = mount(composant, { target: document.body, props });
  montes.push(m);
  flushSync();
}
const $ = (s: string) => document.querySelector<HTMLElement>(s);
const $$ = (s: string) => [...document.querySelectorAll<HTMLElement>(s)];
const cliquer = (s: string) => {
  $(s)!.click();
  flushSync();
};
const touche = (cible: EventTarget, key: string) => {
  cible.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
  flushSync();
};

beforeEach(() => {
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  new PontMemoire({ ...magasinMemoire().reponses, obs_lire_config_websocket: configWebsocketIntrouvable() }).installer();
  scenesStore.set(etatInitial());
  etatConnexion.set('deconnecte');
  erreurConnexion.set(null);
});
afterEach(async () => {
  for (const m of montes.splice(0)) await unmount(m);
  fermerToutesCartes();
  PontMemoire.retirer();
  vi.restoreAllMocks();
  document.body.innerHTML = '';
});

describe('Sidebar', () => {
  it('opens one group at a time and shows the OBS entries only while connected', () => {
    monter(Sidebar, { onOuvrirReinitialisation: () => {} });
    cliquer('[data-groupe=connexions]');
    expect($('.entrees')!.textContent).toContain('OBS not connected — see Connections');
    expect($('.entree[data-carte=scenes-obs]')).toBeNull();
    etatConnexion.set('connecte');
    flushSync();
    expect($$('.entrees .entree').map((e) => e.dataset.carte)).toEqual([
      'connexions-twitch',
      'connexions-obs',
      'scenes-obs',
      'sources-obs',
      'enregistrement',
      'profils',
    ]);
    cliquer('[data-groupe=outils]');
    expect($('.entree[data-carte=connexions-obs]')).toBeNull();
    cliquer('[data-groupe=outils]');
    expect($('.entrees')).toBeNull();
  });

  it('turns the OBS indicator into a button after an error, opening the connections group and card', () => {
    monter(Sidebar, { onOuvrirReinitialisation: () => {} });
    cliquer('[data-groupe=scene]');
    expect($('.statut-obs')!.tagName).toBe('DIV');
    etatConnexion.set('erreur');
    erreurConnexion.set('Impossible de joindre OBS');
    flushSync();
    expect($('.statut-obs')!.title).toBe('Impossible de joindre OBS');
    ouvrirCarte('connexions-obs');
    cliquer('button.statut-obs');
    cliquer('button.statut-obs');
    expect($('[data-groupe=connexions]')!.getAttribute('aria-pressed')).toBe('true');
    expect(get(cartesOuvertes).has('connexions-obs')).toBe(true);
  });

  it('marks open cards, counts widgets, and toggles drag-and-drop', () => {
    monter(Sidebar, { onOuvrirReinitialisation: () => {} });
    cliquer('[data-groupe=scene]');
    cliquer('.entree[data-carte=creation-widget]');
    expect($('.entree[data-carte=creation-widget]')!.getAttribute('aria-expanded')).toBe('true');
    expect($('.entree[data-carte=gestion-widgets] .badge')).toBeNull();
    cliquer('[data-groupe=outils]');
    cliquer('.interrupteur');
    expect($('.interrupteur')!.textContent).toContain('✓');
  });

  it('asks App for the reset dialog', () => {
    const ouvrir = vi.fn();
    monter(Sidebar, { onOuvrirReinitialisation: ouvrir });
    cliquer('.reinitialiser');
    expect(ouvrir).toHaveBeenCalledOnce();
  });
});

describe('SceneSwitcher', () => {
  const onglets = () => $$('.scene-onglet .nom').map((e) => e.textContent);

  it('lists highlighted scenes first and hides private names', () => {
    creerNouvelleScene('B');
    creerNouvelleScene('C');
    monter(SceneSwitcher);
    expect(onglets()).toEqual(['Scène 1', 'B', 'C']);
    cliquer('.scene-onglet:nth-child(3) .actions button:nth-child(1)');
    expect(onglets()).toEqual(['C', 'Scène 1', 'B']);
    cliquer('.scene-onglet:nth-child(1) .actions button:nth-child(2)');
    expect(onglets()).toEqual(['•••', 'Scène 1', 'B']);
    expect($('.scene-onglet')!.classList.contains('actif')).toBe(true);
  });

  it('renames on Enter, keeps the name on Escape or a blank text', () => {
    monter(SceneSwitcher);
    const renommer = (texte: string, cle: string) => {
      $('.scene-onglet')!.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
      flushSync();
      const champ = $('.champ-nom') as HTMLInputElement;
      champ.value = texte;
      champ.dispatchEvent(new Event('input', { bubbles: true }));
      touche(champ, cle);
    };
    renommer('Autre', 'Escape');
    renommer('   ', 'Enter');
    expect(onglets()).toEqual(['Scène 1']);
    renommer('  Jeu  ', 'Enter');
    expect(onglets()).toEqual(['Jeu']);
  });

  it('selects on click and adds a scene with "+"', () => {
    creerNouvelleScene('B');
    monter(SceneSwitcher);
    cliquer('.scene-onglet');
    expect(get(scenesStore).sceneActiveId).toBe(get(scenes)[0].id);
    cliquer('.ajouter');
    expect(get(scenes).map((s) => s.nom)).toEqual(['Scène 1', 'B', 'Scène 3']);
  });
});

describe('Topbar', () => {
  it('keeps at most one of the clock panel and the size menu open', () => {
    monter(Topbar);
    cliquer('.horloge .date');
    expect($('.panneau-horloge')).not.toBeNull();
    cliquer('.bouton-taille');
    expect([$('.panneau-horloge'), $('.menu-taille')].map(Boolean)).toEqual([false, true]);
    cliquer('.horloge .date');
    expect([$('.panneau-horloge'), $('.menu-taille')].map(Boolean)).toEqual([true, false]);
    document.body.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
    flushSync();
    expect($('.panneau-horloge')).toBeNull();
  });

  it('shows a card button active whichever control opened the card', () => {
    monter(Topbar);
    const enregistrement = () => $('.raccourcis [aria-label=Recording]')!;
    expect(enregistrement().classList.contains('active')).toBe(false);
    ouvrirCarte('enregistrement');
    flushSync();
    expect(enregistrement().getAttribute('aria-pressed')).toBe('true');
    enregistrement().click();
    flushSync();
    expect(get(cartesOuvertes).has('enregistrement')).toBe(false);
  });
});

describe('MiniCalendrier', () => {
  it('marks days with events while the panel is open and opens the planning on a day', () => {
    vi.useFakeTimers({ now: new Date(2026, 2, 10, 12), toFake: ['Date'] });
    evenementsStore.set([]);
    monter(MiniCalendrier);
    expect($$('.grille > span:not(.nom-jour)')).toHaveLength(6); // March 2026 starts on a Sunday
    expect($('.aujourdhui')!.textContent!.trim()).toBe('10');
    const evt = { id: 'evt-1', titre: 'x', date: '2026-03-14', heureDebut: '', heureFin: '', description: '', image: '', categorie: '' };
    evenementsStore.set([evt]);
    flushSync();
    expect($$('.jour.evenements').map((e) => e.textContent!.trim())).toEqual(['14']);
    evenementsStore.set([]);
    flushSync();
    expect($$('.jour.evenements')).toEqual([]);
    $$('.jour')[13].click();
    expect(get(dateSelectionneeStore)).toBe('2026-03-14');
    expect(get(cartesOuvertes).has('planning')).toBe(true);
    vi.useRealTimers();
  });
});

describe('GuideDemarrage', () => {
  it('opens with the introduction and keeps one section open at a time', () => {
    monter(GuideDemarrage);
    const ouvertes = () => $$('.entete[aria-expanded=true]').length;
    expect(ouvertes()).toBe(1);
    cliquer('.entete');
    expect(ouvertes()).toBe(0);
    cliquer('section:nth-child(5) .entete');
    expect($('.avertissement')).not.toBeNull();
  });
});

describe('ModaleReinitialisation', () => {
  it('ignores Escape and the backdrop while deleting, and shows the core text on failure', async () => {
    let rejeter: (e: string) => void = () => {};
    new PontMemoire({ reinitialiser_toutes_donnees: () => new Promise((_, r) => (rejeter = r)) }).installer();
    const fermer = vi.fn();
    monter(ModaleReinitialisation, { onFermer: fermer });
    cliquer('footer .danger');
    touche(window, 'Escape');
    cliquer('.fond-modale');
    expect(fermer).not.toHaveBeenCalled();
    expect($('.fermer')).toBeNull();
    rejeter('Impossible de supprimer qiv-config.dat : occupé');
    await vi.waitFor(() => {
      flushSync();
      expect($('.texte-erreur')?.textContent).toBe('Impossible de supprimer qiv-config.dat : occupé');
    });
    touche(window, 'Escape');
    expect(fermer).toHaveBeenCalledOnce();
  });
});

describe('ModaleBienvenue', () => {
  it('creates no scene when skipped, and one from a template before closing', async () => {
    const fermer = vi.fn();
    monter(ModaleBienvenue, { onFermer: fermer });
    cliquer('footer button');
    await vi.waitFor(() => expect(fermer).toHaveBeenCalledTimes(1));
    await Promise.resolve();
    flushSync();
    expect(get(scenes)).toHaveLength(1);
    ($$('.modele').find((b) => b.getAttribute('aria-label')?.includes('Jeu 4:3')) as HTMLButtonElement).click();
    await vi.waitFor(() => expect(fermer).toHaveBeenCalledTimes(2));
    expect(get(scenes).map((s) => [s.nom, s.widgets.length])).toEqual([
      ['Scène 1', 0],
      ['Jeu 4:3', 3],
    ]);
  });

  it('cannot be left by Escape while OBS is being connected, but by the detailed guide', async () => {
    new PontMemoire({
      ...magasinMemoire().reponses,
      obs_lire_config_websocket: configWebsocketIntrouvable(),
      obs_connecter: () => new Promise(() => {}),
    }).installer();
    const fermer = vi.fn();
    monter(ModaleBienvenue, { onFermer: fermer });
    cliquer('.bloc .principal');
    await vi.waitFor(() => {
      flushSync();
      expect($('.bloc .principal')!.hasAttribute('disabled')).toBe(true);
    });
    touche(window, 'Escape');
    expect($('.modale-bienvenue .fermer')).toBeNull();
    expect(fermer).not.toHaveBeenCalled();
    cliquer('[role=tab]:nth-child(2)');
    cliquer('.corps .principal');
    await vi.waitFor(() => expect(fermer).toHaveBeenCalledOnce());
    expect(get(cartesOuvertes).has('guide')).toBe(true);
  });
});

describe('CalqueCartes', () => {
  const pointeur = (cible: EventTarget, type: string, x: number, y: number) => {
    cible.dispatchEvent(new PointerEvent(type, { clientX: x, clientY: y, bubbles: true, cancelable: true }));
    flushSync();
  };

  it('moves a card by its header and stores the place on release, not from its buttons', () => {
    vi.stubGlobal('innerWidth', 1280);
    vi.stubGlobal('innerHeight', 720);
    monter(CalqueCartes);
    ouvrirCarte('galerie-cadres');
    flushSync();
    const carte = $('.carte-flottante')!;
    pointeur($('.entete .boutons button')!, 'pointerdown', 0, 0);
    pointeur(window, 'pointermove', 500, 500);
    expect(carte.style.left).toBe('230px');
    pointeur($('.entete')!, 'pointerdown', 300, 140);
    pointeur(window, 'pointermove', 250, 100);
    expect([carte.style.left, carte.style.top, carte.classList.contains('dragging')]).toEqual(['180px', '-8px', true]);
    expect(get(cartesOuvertes).get('galerie-cadres')).toMatchObject({ x: 230, y: 32 });
    pointeur(window, 'pointerup', 250, 100);
    expect(get(cartesOuvertes).get('galerie-cadres')).toMatchObject({ x: 180, y: -8 });
    pointeur(window, 'pointermove', 0, 0);
    expect(carte.style.left).toBe('180px');
    vi.unstubAllGlobals();
  });

  it('resizes by its corner with a floor, and its header buttons switch the preferences of every card', () => {
    modeAffichageStore.set('transparent');
    scanlinesStore.set(true);
    monter(CalqueCartes);
    ouvrirCarte('planning');
    ouvrirCarte('objectifs');
    flushSync();
    pointeur($('.poignee')!, 'pointerdown', 100, 100);
    pointeur(window, 'pointermove', -900, -900);
    pointeur(window, 'pointerup', -900, -900);
    expect(get(cartesOuvertes).get('planning')).toMatchObject({ largeur: 240, hauteur: 160 });
    cliquer('.carte-flottante [aria-label="Toggle between theme and transparent"]');
    cliquer('.carte-flottante [aria-pressed]');
    expect($$('.carte-flottante').map((c) => c.classList.contains('mode-theme'))).toEqual([true, true]);
    expect(get(scanlinesStore)).toBe(false);
    expect($('.carte-flottante [aria-pressed]')!.textContent).toBe('─');
  });

  it('closes every card on Escape over the dimmed area, and one card with its ✕', () => {
    monter(CalqueCartes);
    ouvrirCarte('planning');
    ouvrirCarte('objectifs');
    flushSync();
    cliquer('.carte-flottante .fermer');
    expect([...get(cartesOuvertes).keys()]).toEqual(['objectifs']);
    touche($('.voile')!, 'Escape');
    expect($('.calque-cartes')).toBeNull();
  });
});
