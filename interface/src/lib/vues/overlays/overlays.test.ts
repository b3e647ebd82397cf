import { flushSync, mount, unmount, type Component } from 'svelte';
import { afterEach, describe, expect, it } from 'vitest';
import { urlBaseMedias } from '../../features/medias/store';
import {
  bandeauPremierDiffusionStore,
  clipDiffusionStore,
  commandeDiffusionStore,
  ecranAttenteDiffusionStore,
  ecranAttenteInitial,
  padNumeriqueDiffusionStore,
} from '../../features/diffusion/stores';
import { etatInitial, mettreAJourCadreScene, scenesStore } from '../../features/scenes/store';
import { adresseMediaSure, adresseWeb } from '../../features/medias/adresses';
import { assombrir, couleursCadre, texteRgb } from './couleurs';
import { formaterTemps, remplacerPseudo } from '../../base/utilitaires/format-diffusion';
import OverlayBandeauPremierMessage from './OverlayBandeauPremierMessage.svelte';
import OverlayClipBienvenue from './OverlayClipBienvenue.svelte';
import OverlayCommande from './OverlayCommande.svelte';
import OverlayEcranAttente from './OverlayEcranAttente.svelte';
import OverlayPadNumerique from './OverlayPadNumerique.svelte';

describe('texts and colours', () => {
  it.each([
    [600, '10:00'],
    [3725, '1:02:05'],
    [59.9, '0:59'],
    [0, '0:00'],
    [-1, '0:00'],
    [Number.NaN, '0:00'],
    [Number.POSITIVE_INFINITY, '0:00'],
  ])('formaterTemps(%s) = %s', (s, attendu) => expect(formaterTemps(s)).toBe(attendu));

  it('only the first "{pseudo}" is replaced, and a name holding "$&" stays as written', () => {
    expect(remplacerPseudo('Salut {pseudo}, {pseudo} !', 'Zoé')).toBe('Salut Zoé, {pseudo} !');
    expect(remplacerPseudo('{pseudo}', '$&$1')).toBe('$&$1');
  });

  it.each([
    ['#818cf8', 0.85, '#131525'],
    ['#336699', 0.2, '#29527a'],
    ['#FFFFFF', 2, '#000000'],
    ['#ffffff', -1, '#ffffff'],
    ['#ffffff', Number.NaN, '#ffffff'],
    ['rouge', 0.5, '#818cf8'],
  ])('assombrir(%s, %s) = %s', (c, f, attendu) => expect(assombrir(c, f)).toBe(attendu));

  it.each([
    [null, '#818cf8', '#a78bfa'],
    [{ actif: false, style: 'cyberpunk' }, '#818cf8', '#a78bfa'],
    [{ actif: true, style: 'cyberpunk', variante: 'orange-cyan' }, '#ff8800', '#00f0ff'],
    [{ actif: true, style: 'cyberpunk', variante: 'inconnue' }, '#00f0ff', '#ff00ff'],
    [{ actif: true, style: 'story', variante: 'inconnue' }, '#ec4899', '#be185d'],
    [{ actif: true, style: 'story' }, '#ec4899', '#be185d'],
    [{ actif: true, style: 'arrondis', couleur: '#336699', couleurFin: 'bleu' }, '#336699', '#29527a'],
    [{ actif: true, style: 'arrondis', couleur: '#336699', couleurFin: '#ABCDEF' }, '#336699', '#ABCDEF'],
    [{ actif: true, style: 'arrondis', couleur: '#36f' }, '#6366f1', '#8b5cf6'],
    [{ actif: true, style: 'cyberpunk', couleur: '#336699' }, '#00f0ff', '#ff00ff'],
    [{ actif: true, style: 'inconnu' }, '#818cf8', '#a78bfa'],
    [{ actif: true, style: 'constructor' }, '#818cf8', '#a78bfa'],
  ])('couleursCadre(%j) = %s / %s', (cadre, primaire, secondaire) =>
    expect(couleursCadre(cadre)).toEqual({ primaire, secondaire }),
  );

  it('RGB texts, with the default for an invalid colour', () => {
    expect(texteRgb('#ff8800')).toBe('255, 136, 0');
    expect(texteRgb('orange')).toBe('129, 140, 248');
  });

  it.each([
    ['clip.webm', 'http://127.0.0.1:4321/medias/clip.webm'],
    ['http://exemple.test/a.png', 'http://exemple.test/a.png'],
    ['https://exemple.test/a.png', 'https://exemple.test/a.png'],
    ['javascript:alert(1)', null],
    ['data:image/png;base64,AA', null],
    ['../qiv-config.dat', null],
    ['sous/dossier.png', null],
    ['..', null],
    ['', null],
    [42, null],
  ])('media address of %j → %s', (nom, attendu) => expect(adresseMediaSure(nom, 'http://127.0.0.1:4321/medias')).toBe(attendu));

  it('web addresses only for http(s)', () => {
    expect(adresseWeb('https://static-cdn.jtvnw.net/a.png')).toBe('https://static-cdn.jtvnw.net/a.png');
    expect(adresseWeb('javascript:alert(1)')).toBeNull();
    expect(adresseWeb('file:///etc/passwd')).toBeNull();
    expect(adresseWeb(null)).toBeNull();
  });
});

describe('overlays drawn from their stores', () => {
  const montes: ReturnType<typeof mount>[] = [];
  const monter = (c: Component) => {
    montes.push(mount(c, { target: document.body }));
    flushSync();
  };
  const $ = (s: string) => document.querySelector<HTMLElement>(s);
  afterEach(() => {
    for (const m of montes.splice(0)) unmount(m);
    clipDiffusionStore.set({ evenement: null, config: null });
    bandeauPremierDiffusionStore.set({ message: null, config: null });
    commandeDiffusionStore.set(null);
    padNumeriqueDiffusionStore.set(null);
    ecranAttenteDiffusionStore.set(ecranAttenteInitial());
    urlBaseMedias.set(null);
    scenesStore.set(etatInitial());
  });

  it('welcome clip: icon, template with its first placeholder, default box, glow without video', () => {
    monter(OverlayClipBienvenue as Component);
    expect($('.clip-bienvenue')).toBeNull();
    clipDiffusionStore.set({ evenement: { type: 'raid', pseudo: 'Zoé' }, config: { texteTemplate: '{pseudo} et {pseudo}' } });
    flushSync();
    expect($('.clip-bienvenue .texte')!.textContent!.trim()).toBe('🚀 Zoé et {pseudo}');
    expect($('.clip-bienvenue')!.style.left).toBe('25%');
    expect($('.lueur')).not.toBeNull();
    clipDiffusionStore.set({ evenement: { type: 'autre' }, config: { actif: false } });
    flushSync();
    expect($('.clip-bienvenue')).toBeNull();
  });

  it('viewer command: text only, picture only, name when neither; outside text stays text', () => {
    urlBaseMedias.set('http://127.0.0.1:4321/medias');
    monter(OverlayCommande as Component);
    commandeDiffusionStore.set({ commande: { nom: '!salut', typeCommande: 'texte', texte: '<b>{pseudo}</b> {pseudo}' }, auteur: {} });
    flushSync();
    expect($('.commande .texte')!.textContent!.trim()).toBe('<b>Viewer</b> {pseudo}');
    expect($('.commande b')).toBeNull();
    commandeDiffusionStore.set({ commande: { nom: '!img', typeCommande: 'image', texte: ' ', media: { type: 'image', url: 'chat.png' } } });
    flushSync();
    expect($('.commande img')!.getAttribute('src')).toBe('http://127.0.0.1:4321/medias/chat.png');
    expect($('.commande .texte')).toBeNull();
    commandeDiffusionStore.set({ commande: { nom: '!rien', media: { type: 'image', url: 'javascript:alert(1)' } } });
    flushSync();
    expect($('.commande img')).toBeNull();
    expect($('.commande .texte')!.textContent!.trim()).toBe('!rien');
  });

  it('numeric pad: a bare name from the media base, an http address unchanged', () => {
    urlBaseMedias.set('http://127.0.0.1:4321/medias');
    monter(OverlayPadNumerique as Component);
    padNumeriqueDiffusionStore.set({ type: 'image', url: 'son.png', bounce: true });
    flushSync();
    expect($('.pad img')!.getAttribute('src')).toBe('http://127.0.0.1:4321/medias/son.png');
    expect($('.pad .contenu')!.classList.contains('rebond')).toBe(true);
    padNumeriqueDiffusionStore.set({ type: 'image', url: 'http://exemple.test/x.png' });
    flushSync();
    expect($('.pad img')!.getAttribute('src')).toBe('http://exemple.test/x.png');
  });

  it('banner: the frame colours as style variables, avatar only from a web address', () => {
    mettreAJourCadreScene({ actif: true, style: 'cyberpunk', variante: 'orange-cyan' });
    monter(OverlayBandeauPremierMessage as Component);
    bandeauPremierDiffusionStore.set({ message: { displayName: 'Zoé', message: 'coucou', avatarUrl: 'javascript:x' }, config: {} });
    flushSync();
    const style = $('.bandeau')!.getAttribute('style')!;
    expect(style).toContain('--couleur-primaire: #ff8800');
    expect(style).toContain('--couleur-secondaire: #00f0ff');
    expect(style).toContain('--rgb-fond: 38, 20, 0');
    expect(style).toContain('--taille-vellimo: 200px');
    expect($('.bandeau .avatar')).toBeNull();
    const vellimo = $('.bandeau .vellimo')!;
    expect(vellimo.getAttribute('src')).toBe('/vellimo/vellimo-welcome.png');
    vellimo.dispatchEvent(new Event('error'));
    expect(vellimo.style.visibility).toBe('hidden');
  });

  it('waiting screen: countdown text, paused label, visual variant', () => {
    monter(OverlayEcranAttente as Component);
    ecranAttenteDiffusionStore.set({
      ...ecranAttenteInitial(),
      actif: true,
      enPause: true,
      tempsRestant: 3725,
      configuration: { afficherTitre: true, styleVisuel: 'neon', afficherProgramme: true, programme: [] },
    });
    flushSync();
    expect($('.ecran-attente')!.dataset.styleVisuel).toBe('neon');
    expect($('.minuteur .temps')!.textContent).toBe('1:02:05');
    expect($('.minuteur .libelle')!.textContent).toBe('Paused');
    expect($('.titre')!.textContent).toBe('Tessaron');
    expect($('.programme')).toBeNull();
    expect($('.fond.fixe')).not.toBeNull();
  });
});
