import { flushSync, mount, unmount } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { langueStore } from '../../base/textes';
import { ecranAttenteStore, reinitialiserEcranAttente } from '../ecran-attente/store';
import { notifications } from '../../base/notifications';
import { importerMediaPad, mediaEnLecturePad, obtenirInfoTouche, padNumeriqueStore, reinitialiserPad } from './store';
import { PontMemoire, magasinMemoire } from '../../test/pont-memoire';
import EcranAttente from '../ecran-attente/EcranAttente.svelte';
import PadNumerique from './PadNumerique.svelte';

let composant: ReturnType<typeof mount> | null = null;
let magasin: ReturnType<typeof magasinMemoire>;
beforeEach(() => {
  vi.useFakeTimers();
  langueStore.set('fr');
  magasin = magasinMemoire();
  new PontMemoire(magasin.reponses).installer();
  reinitialiserEcranAttente();
  reinitialiserPad();
});
afterEach(() => {
  if (composant) unmount(composant);
  composant = null;
  reinitialiserEcranAttente();
  reinitialiserPad();
  PontMemoire.retirer();
  vi.useRealTimers();
});
const $ = (s: string) => document.querySelector<HTMLElement>(s);
const $$ = (s: string) => [...document.querySelectorAll<HTMLElement>(s)];
function saisir(selecteur: string, valeur: string): void {
  const champ = $(selecteur) as HTMLInputElement;
  champ.value = valeur;
  champ.dispatchEvent(new Event('input', { bubbles: true }));
  flushSync();
}

describe('waiting-screen card', () => {
  it('edits the duration, the programme and starts, pauses and stops the screen', async () => {
    composant = mount(EcranAttente, { target: document.body });
    flushSync();
    $$('.preset')[1].click();
    flushSync();
    expect([get(ecranAttenteStore).configuration.duree, $('.preset.choisi')!.textContent]).toEqual([30, '30s']);
    saisir('.minutes', '200');
    expect(get(ecranAttenteStore).configuration.duree).toBe(12_030);
    saisir('.secondes', '75');
    expect(get(ecranAttenteStore).configuration.duree).toBe(12_059);
    expect([($('.minutes') as HTMLInputElement).value, ($('.secondes') as HTMLInputElement).value]).toEqual(['200', '59']);

    ($('.afficher-programme') as HTMLInputElement).click();
    flushSync();
    $('.ajouter-ligne')!.click();
    $('.ajouter-ligne')!.click();
    flushSync();
    saisir('.programme .label', 'Intro');
    $$('.retirer-ligne')[1].click();
    flushSync();
    expect(get(ecranAttenteStore).configuration.programme).toEqual([{ heure: '20:00', label: 'Intro' }]);
    expect(magasin.enregistre.has('ecran-attente-config')).toBe(false);

    saisir('.minutes', '0');
    saisir('.secondes', '5');
    $('.lancer')!.click();
    flushSync();
    expect(get(ecranAttenteStore)).toMatchObject({ actif: true, tempsRestant: 5 });
    expect(get(notifications).at(-1)).toMatchObject({ message: "Écran d'attente lancé", type: 'info', duree: 2000 });
    $('.pause')!.click();
    flushSync();
    expect($('.pause')!.textContent).toBe('Reprendre');
    $('.arreter')!.click();
    flushSync();
    expect([get(ecranAttenteStore).actif, $('.lancer') !== null]).toEqual([false, true]);

    $('.sauvegarder')!.click();
    await vi.advanceTimersByTimeAsync(0);
    expect(magasin.enregistre.get('ecran-attente-config')).toMatchObject({ duree: 5, afficherProgramme: true });
    expect(get(notifications).at(-1)).toMatchObject({ message: 'Configuration sauvegardée', type: 'succes' });
  });
});

describe('soundboard card', () => {
  it('lays out the keypad, tests and removes a key, and saves each change', async () => {
    importerMediaPad('Numpad7', 0, 'image', 'a.png', 'a.png');
    composant = mount(PadNumerique, { target: document.body });
    flushSync();
    expect($$('.cellule .nom').map((e) => e.textContent)).toEqual(['7', '8', '9', '÷', '4', '5', '6', '×', '1', '2', '3', '-', '0', '.', '↵', '+']);
    expect($$('.cellule.reservee .aide').map((e) => e.textContent)).toEqual(['Plage précédente', 'Plage suivante']);
    expect($('[data-touche=Numpad7] .statut')!.textContent).toBe('🖼️ image');

    $('[data-touche=Numpad7] .tester')!.click();
    expect(get(mediaEnLecturePad)?.url).toBe('a.png');
    const duree = $('[data-touche=Numpad7] .duree input') as HTMLInputElement;
    duree.value = '0';
    duree.dispatchEvent(new Event('change', { bubbles: true }));
    expect(obtenirInfoTouche('Numpad7', 0)?.duree).toBe(5);

    $('[data-touche=Numpad7] .supprimer')!.click();
    flushSync();
    expect($('[data-touche=Numpad7] .statut')!.textContent).toBe('🔇 Vide');
    expect(get(notifications).at(-1)).toMatchObject({ message: 'Média supprimé', type: 'info', duree: 1500 });

    $$('.plage')[2].click();
    $('.basculer')!.click();
    flushSync();
    expect([get(padNumeriqueStore).plageActuelle, get(padNumeriqueStore).actif, $('.etat')!.textContent]).toEqual([2, false, 'Désactivé']);
    await vi.advanceTimersByTimeAsync(0);
    expect(magasin.enregistre.get('pad-numerique-config')).toMatchObject({ actif: false, plageActuelle: 2 });
  });
});
