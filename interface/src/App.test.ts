import { flushSync, mount, unmount } from 'svelte';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import App from './App.svelte';
import { fermerToutesCartes } from './lib/base/registre-cartes';
import { changerLangue } from './lib/base/textes';
import { modalBienvenueOuverte, onboardingCharge, onboardingVu } from './lib/features/bienvenue/store';
import { PontMemoire, magasinMemoire } from './lib/test/pont-memoire';
import { sansWebAnimations } from './lib/test/animations';
import { configWebsocketIntrouvable } from './lib/test/enregistrements';

let app: ReturnType<typeof mount> | null = null;
const attendre = () => new Promise((r) => setTimeout(r, 0));
const $ = (selecteur: string) => document.querySelector<HTMLElement>(selecteur);
const $$ = (selecteur: string) => [...document.querySelectorAll<HTMLElement>(selecteur)];

function demarrer(valeurs: Record<string, unknown> = {}) {
  const magasin = magasinMemoire(valeurs);
  const pont = new PontMemoire({ ...magasin.reponses, obs_lire_config_websocket: configWebsocketIntrouvable() }).installer();
  app = mount(App, { target: document.body });
  return { magasin, pont };
}

beforeAll(sansWebAnimations);

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  onboardingCharge.set(false);
  onboardingVu.set(false);
  modalBienvenueOuverte.set(false);
});
afterEach(async () => {
  if (app) await unmount(app);
  app = null;
  fermerToutesCartes();
  await changerLangue('en');
  PontMemoire.retirer();
  vi.restoreAllMocks();
  document.body.innerHTML = '';
});

describe('dashboard', () => {
  it('lays out the frame in document order', () => {
    demarrer();
    const app = $('.app')!;
    expect([...app.children].map((e) => e.className.split(' ')[0])).toEqual(['topbar', 'scene-switcher', 'main-content']);
    expect([...$('.main-content')!.children].map((e) => e.className.split(' ')[0])).toEqual(['sidebar', 'zone-canvas']);
  });

  it('marks a new settings file, opens the welcome modal once, and stays dark', async () => {
    const { magasin } = demarrer();
    await attendre();
    await attendre();
    flushSync();
    expect(magasin.enregistre.get('schemaVersion')).toBe(1);
    expect(magasin.enregistre.get('bienvenue-version')).toBe(2);
    expect($('.modale-bienvenue')).not.toBeNull();
    expect(document.documentElement.lang).toBe('en');
    ($('.modale-bienvenue .fermer') as HTMLButtonElement).click();
    flushSync();
    expect($('.modale-bienvenue')).toBeNull();
  });

  it('keeps the welcome modal closed once seen, and records the box ticked on the way out', async () => {
    const { magasin } = demarrer({ 'bienvenue-version': 2, 'onboarding-vu': false, 'ui-langue': 'fr' });
    await attendre();
    await attendre();
    flushSync();
    const case_ = $('.modale-bienvenue footer input[type=checkbox]') as HTMLInputElement;
    case_.click();
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
    await attendre();
    flushSync();
    expect($('.modale-bienvenue')).toBeNull();
    expect(magasin.enregistre.get('onboarding-vu')).toBe(true);
  });

  it('re-renders its texts in the other language', async () => {
    demarrer({ 'bienvenue-version': 2, 'onboarding-vu': true });
    await attendre();
    flushSync();
    const textes = () => $$('.entete-groupe span:first-child').map((e) => e.textContent);
    expect(textes()[0]).toBe('Connections & OBS');
    ($('.langues [data-langue=fr]') as HTMLButtonElement).click();
    flushSync();
    expect(textes()[0]).toBe('Connexions & OBS');
    expect($('.langues [data-langue=fr]')!.classList.contains('actif')).toBe(true);
  });

  it('opens a card from the sidebar, loads its body, and closes every card from the overlay', async () => {
    demarrer({ 'bienvenue-version': 2, 'onboarding-vu': true });
    await attendre();
    flushSync();
    ($('[data-groupe=outils]') as HTMLButtonElement).click();
    flushSync();
    ($('.entree[data-carte=raccourcis-clavier]') as HTMLButtonElement).click();
    flushSync();
    const carte = $('.carte-flottante[data-carte=raccourcis-clavier]')!;
    expect(carte.getAttribute('aria-label')).toBe('Raccourcis clavier');
    expect(carte.classList.contains('section-raccourcis')).toBe(true);
    expect(carte.textContent).toContain('Loading…');
    await vi.waitFor(() => {
      flushSync();
      expect($('.carte-flottante .raccourcis-clavier')).not.toBeNull();
    });
    ($('.voile') as HTMLElement).click();
    flushSync();
    expect($('.carte-flottante')).toBeNull();
  });

  it('shows the reset dialog from the sidebar and closes it with Escape before the reset starts', async () => {
    demarrer({ 'bienvenue-version': 2, 'onboarding-vu': true });
    await attendre();
    flushSync();
    ($('.reinitialiser') as HTMLButtonElement).click();
    flushSync();
    expect($$('.modale-reinitialisation li')).toHaveLength(12);
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
    flushSync();
    expect($('.modale-reinitialisation')).toBeNull();
  });

  it('stops its listeners when it goes away', async () => {
    const { pont } = demarrer({ 'bienvenue-version': 2, 'onboarding-vu': true });
    await attendre();
    expect(pont.nombreEcouteurs('obs:connexion')).toBe(1);
    expect(pont.nombreEcouteurs('hote:glisser-deposer')).toBe(1);
    await unmount(app!);
    app = null;
    await attendre();
    expect(pont.nombreEcouteurs('obs:connexion')).toBe(0);
    expect(pont.nombreEcouteurs('hote:glisser-deposer')).toBe(0);
    expect(pont.nombreEcouteurs('input-viewer:clavier')).toBe(0);
  });
});

describe('file dropped on the window', () => {
  it('imports it while drag-and-drop is on, then places the media widget chosen in the dialog', async () => {
    const { pont } = demarrer({ 'bienvenue-version': 2, 'onboarding-vu': true });
    pont.reponses.importer_media = 'photo-1.png';
    await attendre();
    flushSync();
    ($('[data-groupe=outils]') as HTMLButtonElement).click();
    flushSync();
    ($('.interrupteur') as HTMLButtonElement).click();
    pont.recevoir('hote:glisser-deposer', { type: 'drop', paths: ['/home/u/photo.png'], position: { x: 10, y: 10 } });
    await vi.waitFor(() => {
      flushSync();
      expect($('.drag-drop-choix')?.textContent).toContain('photo.png');
    });
    ($$('.drag-drop-choix .choix button')[0] as HTMLButtonElement).click();
    flushSync();
    expect($('.drag-drop-choix')).toBeNull();
    const { widgetsActifs } = await import('./lib/features/scenes/store');
    const { get } = await import('svelte/store');
    expect(get(widgetsActifs).at(-1)).toMatchObject({
      type: 'media',
      titre: 'photo.png',
      x: 720,
      y: 405,
      modeFlottant: true,
      contenu: { kind: 'image', cheminAbsolu: 'photo-1.png', nomFichier: 'photo.png' },
    });
    expect($$('.notification').map((n) => n.textContent).join('\n')).toContain('Media imported: photo.png');
    expect($('.interrupteur')!.textContent).toContain('○');
  });
});
