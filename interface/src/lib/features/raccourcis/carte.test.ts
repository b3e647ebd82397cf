import { flushSync, mount, unmount } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import RaccourcisClavier from './RaccourcisClavier.svelte';
import { changerLangue } from '../../base/textes';
import { ParametresMemoire } from '../../test/parametres-memoire';
import { PontMemoire } from '../../test/pont-memoire';

const banc = vi.hoisted(() => ({ fichier: null as unknown as import('../../test/parametres-memoire').ParametresMemoire }));
vi.mock('../../base/parametres-ui', () => ({ ouvrirParametres: () => banc.fichier.ouvrir(), enregistrerParametre: async () => {} }));

const R = await import('./store');

let carte: ReturnType<typeof mount> | null = null;
let pont: PontMemoire;
let horsCarte: KeyboardEvent[] = [];
const noterHorsCarte = (e: KeyboardEvent) => horsCarte.push(e);

beforeEach(() => {
  banc.fichier = new ParametresMemoire();
  pont = new PontMemoire({ clavier_libelles_touches: { KeyQ: 'A', KeyW: 'Z' } }).installer();
  R.raccourcisStore.set({ 'stream:toggle': { code: 'KeyS', ctrl: true, shift: true, alt: false, meta: false } });
  R.raccourcisActifs.set(true);
  R.captureRaccourciEnCours.set(false);
  R.libellesDisposition.set({});
  horsCarte = [];
  // Another handler of the page: it must hear nothing while a capture runs.
  document.addEventListener('keydown', noterHorsCarte);
  carte = mount(RaccourcisClavier, { target: document.body });
  flushSync();
});
afterEach(async () => {
  if (carte) await unmount(carte);
  carte = null;
  document.removeEventListener('keydown', noterHorsCarte);
  await changerLangue('en');
  PontMemoire.retirer();
  vi.restoreAllMocks();
  document.body.innerHTML = '';
});

const $ = (s: string) => document.querySelector<HTMLElement>(s);
const ligne = (id: string) => $(`.ligne[data-action='${id}']`)!;
const badge = (id: string) => ligne(id).querySelector('.badge')!.textContent!.trim();
const cliquer = (element: Element | null) => {
  (element as HTMLElement).click();
  flushSync();
};
async function touche(type: 'keydown' | 'keyup', code: string, mods: Partial<Record<'ctrlKey' | 'shiftKey' | 'altKey' | 'metaKey', boolean>> = {}) {
  const e = new KeyboardEvent(type, { code, key: code, bubbles: true, cancelable: true, ...mods });
  // Sent to a field of the page, as when the focus is anywhere in the dashboard.
  ($('.recherche') ?? document.body).dispatchEvent(e);
  await new Promise((r) => setTimeout(r, 0));
  flushSync();
  return e;
}

describe('shortcut editor card', () => {
  it('Ctrl, then Shift, then S: the badge follows the modifiers, then binds and ends the capture', async () => {
    cliquer(ligne('record:toggle').querySelector('.definir'));
    expect(get(R.captureRaccourciEnCours)).toBe(true);
    expect(badge('record:toggle')).toBe('…');
    const ctrl = await touche('keydown', 'ControlLeft', { ctrlKey: true });
    expect(badge('record:toggle')).toBe('Ctrl + …');
    await touche('keydown', 'ShiftLeft', { ctrlKey: true, shiftKey: true });
    expect(badge('record:toggle')).toBe('Ctrl + Maj + …');
    // Held by "stream:toggle": refused with its label, and the capture goes on.
    await touche('keydown', 'KeyS', { ctrlKey: true, shiftKey: true });
    expect(ligne('record:toggle').querySelector('.erreur')!.textContent).toBe('Ctrl + Maj + S is already used by "Start / stop stream".');
    await touche('keydown', 'KeyR', { ctrlKey: true, shiftKey: true });
    expect(get(R.raccourcisStore)['record:toggle']).toEqual({ code: 'KeyR', ctrl: true, shift: true, alt: false, meta: false });
    expect(get(R.captureRaccourciEnCours)).toBe(false);
    expect(badge('record:toggle')).toBe('Ctrl + Maj + R');
    expect(ctrl.defaultPrevented).toBe(true);
    expect(horsCarte).toEqual([]);
    // Outside a capture the page hears its keys again.
    await touche('keydown', 'KeyR');
    expect(horsCarte).toHaveLength(1);
  });

  it('a bare letter is refused under the row; Escape alone cancels; Ctrl + Escape binds', async () => {
    cliquer(ligne('pad:toggle').querySelector('.definir'));
    await touche('keydown', 'KeyS');
    expect(ligne('pad:toggle').querySelector('.erreur')!.textContent).toBe(
      'Add Ctrl, Shift or Alt: otherwise the shortcut would trigger whenever you press this key, anywhere on the desktop.',
    );
    await touche('keydown', 'Escape');
    expect(get(R.captureRaccourciEnCours)).toBe(false);
    expect(get(R.raccourcisStore)).not.toHaveProperty('pad:toggle');
    cliquer(ligne('pad:toggle').querySelector('.definir'));
    await touche('keydown', 'Escape', { ctrlKey: true });
    expect(badge('pad:toggle')).toBe('Ctrl + Échap');
  });

  it('records the physical key and shows what the layout prints on it', async () => {
    await vi.waitFor(() => expect(get(R.libellesDisposition)).toEqual({ KeyQ: 'A', KeyW: 'Z' }));
    cliquer(ligne('pad:toggle').querySelector('.definir'));
    await touche('keydown', 'KeyQ', { ctrlKey: true, shiftKey: true });
    expect(get(R.raccourcisStore)['pad:toggle'].code).toBe('KeyQ');
    expect(badge('pad:toggle')).toBe('Ctrl + Maj + A');
  });

  it('closing the card mid-capture removes the listeners and clears the capture flag', async () => {
    cliquer(ligne('pad:toggle').querySelector('.definir'));
    await unmount(carte!);
    carte = null;
    expect(get(R.captureRaccourciEnCours)).toBe(false);
    const e = new KeyboardEvent('keydown', { code: 'F5', bubbles: true, cancelable: true });
    document.body.dispatchEvent(e);
    expect(e.defaultPrevented).toBe(false);
    expect(get(R.raccourcisStore)).not.toHaveProperty('pad:toggle');
  });

  it('a second capture stops the first; Cancel stops it', async () => {
    cliquer(ligne('pad:toggle').querySelector('.definir'));
    cliquer(ligne('stream:toggle').querySelector('.modifier'));
    expect(ligne('pad:toggle').classList.contains('capture')).toBe(false);
    expect(ligne('stream:toggle').classList.contains('capture')).toBe(true);
    cliquer(ligne('stream:toggle').querySelector('button'));
    expect(get(R.captureRaccourciEnCours)).toBe(false);
    expect(badge('stream:toggle')).toBe('Ctrl + Maj + S');
  });

  it('search: labels and ids regardless of case; nothing found shows the text as typed', () => {
    const champ = $('.recherche') as HTMLInputElement;
    const chercher = (texte: string) => {
      champ.value = texte;
      champ.dispatchEvent(new Event('input'));
      flushSync();
    };
    // The eight music actions, and the music player's card by its id.
    chercher('MUSIQUE');
    expect(document.querySelectorAll('.ligne')).toHaveLength(9);
    expect([...document.querySelectorAll('h4')].map((h) => h.textContent)).toEqual(['Music', 'Interface']);
    chercher('  previous obs ');
    expect([...document.querySelectorAll('.ligne')].map((l) => l.getAttribute('data-action'))).toEqual(['obs:scene-precedente']);
    chercher('  zzz ');
    expect($('.aucune')!.textContent).toBe('No action matches «   zzz  ».');
  });

  it('the counter is singular for 0 and 1, plural above', async () => {
    await changerLangue('fr');
    flushSync();
    expect($('.compteur')!.textContent).toBe('1 assigné');
    R.raccourcisStore.set({});
    flushSync();
    expect($('.compteur')!.textContent).toBe('0 assigné');
    R.raccourcisStore.set({ a: { code: 'F5' }, b: { code: 'F6' } });
    flushSync();
    expect($('.compteur')!.textContent).toBe('2 assignés');
  });

  it('the switch turns shortcuts off and shows the warning', async () => {
    const interrupteur = $('.interrupteur input') as HTMLInputElement;
    interrupteur.click();
    flushSync();
    await vi.waitFor(() => expect(get(R.raccourcisActifs)).toBe(false));
    expect($('.avertissement')!.textContent).toBe('Shortcuts are disabled — no combination will trigger.');
  });
});
