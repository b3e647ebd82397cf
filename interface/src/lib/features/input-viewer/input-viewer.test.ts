import { flushSync, mount, unmount } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as S from './store';
import { PontMemoire } from '../../test/pont-memoire';
import WidgetInputViewer from '../../vues/widgets/WidgetInputViewer.svelte';
import { CLAVIER_AZERTY, CLAVIER_QWERTY, type Case } from './claviers';
import { aJoysticks, detecterTypeManette, dpadState, styleManette, type EtatManette } from './manette';

let pont: PontMemoire;
beforeEach(() => {
  vi.useFakeTimers();
  pont = new PontMemoire().installer();
});
afterEach(async () => {
  // Every test leaves the capture and the listeners as it found them.
  while (get(S.captureInputActive)) await S.arreterCaptureInput();
  vi.runOnlyPendingTimers();
  PontMemoire.retirer();
  vi.useRealTimers();
  vi.restoreAllMocks();
  document.body.innerHTML = '';
});

const manette = (champs: Partial<EtatManette> = {}): EtatManette => ({
  connectee: true,
  id: 'Pad',
  boutons: Array<boolean>(20).fill(false),
  axes: [0, 0, 0, 0, 0, 0],
  ...champs,
});
const avecBoutons = (...indices: number[]) => Array.from({ length: 20 }, (_, i) => indices.includes(i));

describe('gamepad classification', () => {
  it.each([
    ['no state', null, 'inconnu', true, 'Manette'],
    ['a disconnected pad', manette({ connectee: false, id: 'Xbox' }), 'inconnu', true, 'Manette'],
    // The vendor rule comes before the name.
    ['8BitDo by vendor, named like an Xbox pad', manette({ vendor_id: 11720, id: 'Xbox Wireless' }), 'retro', false, '8BitDo'],
    ['an Xbox pad', manette({ id: 'Microsoft X-Box 360 pad / XBOX' }), 'xinput', true, 'Xbox'],
    ['an XInput controller', manette({ id: 'XInput Controller' }), 'xinput', true, 'Xbox'],
    ['a DualSense', manette({ id: 'Sony Interactive Entertainment DualSense' }), 'dinput', true, 'PlayStation'],
    ['a retro pad by name', manette({ id: 'SNES30 GamePad' }), 'retro', false, 'Rétro'],
    ['an arcade stick', manette({ id: 'Generic Arcade Stick' }), 'retro', false, 'Rétro'],
    // The core counts a fight stick's stick as a D-pad; here it is a generic pad.
    ['a fight stick', manette({ id: 'Hori Fight Stick' }), 'generique', true, 'Manette'],
    ['a generic pad with two axes', manette({ id: 'USB Gamepad', axes: [0, 0] }), 'generique', false, 'Manette'],
  ])('%s: %s', (_, etat, type, joysticks, label) => {
    expect(detecterTypeManette(etat)).toEqual({ type, aJoysticks: joysticks, label });
  });

  it.each([
    ['D-pad up and left buttons', manette({ boutons: avecBoutons(12, 14) }), 'auto', { haut: true, bas: false, gauche: true, droite: false }],
    // y is positive downwards: a stick pushed up reads −1.
    ['stick up on a retro model', manette({ axes: [0, -1, 0, 0] }), 'retro', { haut: true, bas: false, gauche: false, droite: false }],
    ['stick up on auto', manette({ axes: [0, -1, 0, 0] }), 'auto', { haut: false, bas: false, gauche: false, droite: false }],
    ['stick down-right on retro', manette({ axes: [0.6, 0.6] }), 'retro', { haut: false, bas: true, gauche: false, droite: true }],
    ['stick at exactly 0.5', manette({ axes: [0.5, -0.5] }), 'retro', { haut: false, bas: false, gauche: false, droite: false }],
    // The stick only adds: a held button stays lit.
    ['button down, stick up', manette({ boutons: avecBoutons(13), axes: [0, -1] }), 'retro', { haut: true, bas: true, gauche: false, droite: false }],
    ['a disconnected pad', manette({ connectee: false, boutons: avecBoutons(12) }), 'auto', { haut: false, bas: false, gauche: false, droite: false }],
    ['missing axes', manette({ axes: [] }), 'retro', { haut: false, bas: false, gauche: false, droite: false }],
  ])('D-pad: %s', (_, etat, modele, attendu) => {
    expect(dpadState(etat, modele)).toEqual(attendu);
  });

  it('sticks: forced by the three stick models, hidden by retro or the option off, else by the detected type', () => {
    const xbox = manette({ id: 'Xbox' });
    const retro = manette({ id: '8BitDo Zero 2' });
    expect([aJoysticks(retro, 'xinput', false), aJoysticks(retro, 'dinput', undefined), aJoysticks(retro, 'sinput', true)]).toEqual([true, true, true]);
    expect([aJoysticks(xbox, 'retro', true), aJoysticks(xbox, 'auto', false)]).toEqual([false, false]);
    expect([aJoysticks(xbox, 'auto', undefined), aJoysticks(retro, 'auto', true)]).toEqual([true, false]);
  });

  it('labels follow the model, or the detected type on auto', () => {
    expect(styleManette(manette({ id: 'DualShock 4' }), 'auto').face).toEqual(['✕', '○', '□', '△']);
    expect(styleManette(manette({ id: 'Xbox' }), 'sinput').select).toBe('−');
    expect(styleManette(manette({ id: '8BitDo M30' }), 'auto').gachettes).toEqual(['L', '', '', 'R']);
    expect(styleManette(manette({ id: 'USB Gamepad' }), 'auto').start).toBe('Menu');
  });
});

describe('keyboards', () => {
  const codes = (clavier: readonly Case[][]) => clavier.flat().flatMap((c) => (c === 'gap' ? [] : [c.code]));
  const label = (clavier: readonly Case[][], code: string) => clavier.flat().find((c) => c !== 'gap' && c.code === code) as { label: string };

  it('draws the French keys at their physical codes, each code once', () => {
    const cas: [string, string][] = [
      ['KeyQ', 'A'], ['KeyW', 'Z'], ['KeyA', 'Q'], ['KeyZ', 'W'], ['KeyM', ','], ['Semicolon', 'M'], ['Comma', ';'],
      ['Period', ':'], ['Slash', '!'], ['Quote', 'ù'], ['Backslash', '*'], ['IntlBackslash', '<'], ['Backquote', '²'],
      ['BracketLeft', '^'], ['BracketRight', '$'], ['Digit2', 'é'], ['Digit0', 'à'], ['Minus', ')'],
    ];
    for (const [code, attendu] of cas) expect(label(CLAVIER_AZERTY, code).label, code).toBe(attendu);
    expect(codes(CLAVIER_AZERTY)).not.toContain('IntlRo');
    for (const clavier of [CLAVIER_AZERTY, CLAVIER_QWERTY]) expect(new Set(codes(clavier)).size).toBe(codes(clavier).length);
    // The two drawings have the same keys, but for the ISO key left of W.
    expect(codes(CLAVIER_AZERTY).filter((c) => c !== 'IntlBackslash').sort()).toEqual(codes(CLAVIER_QWERTY).sort());
  });
});

describe('input viewer store', () => {
  const commandes = () => pont.commandes().filter((c) => c.startsWith('input_viewer_'));

  it('counts its users: two starts need two stops, and the last stop resets every store', async () => {
    await S.demarrerCaptureInput();
    await S.demarrerCaptureInput();
    await S.ecouterEventsInputViewer();
    pont.recevoir('input-viewer:clavier', { touche: 'KeyQ', etat: 'down' });
    pont.recevoir('input-viewer:souris', { boutons: { gauche: true, milieu: false, droite: false }, x: 10, y: 20 });
    await S.arreterCaptureInput();
    expect(get(S.captureInputActive)).toBe(true);
    expect(commandes()).toEqual(['input_viewer_demarrer']);
    await S.arreterCaptureInput();
    expect(commandes()).toEqual(['input_viewer_demarrer', 'input_viewer_arreter']);
    expect([get(S.captureInputActive), get(S.touchesPressees), get(S.etatSouris), get(S.etatManette)]).toEqual([
      false,
      {},
      S.sourisInitiale(),
      S.manetteInitiale(),
    ]);
    // A stop with nothing started calls nothing.
    await S.arreterCaptureInput();
    expect(commandes()).toHaveLength(2);
    S.arreterEcouteInputViewer();
  });

  it('a failed start gives its count back; a failed stop still resets', async () => {
    const erreurs = vi.spyOn(console, 'error').mockImplementation(() => {});
    pont.reponses.input_viewer_demarrer = new Error('aucun affichage X11');
    await S.demarrerCaptureInput();
    expect(get(S.captureInputActive)).toBe(false);
    expect(erreurs).toHaveBeenCalledWith('[InputViewer] Erreur démarrage capture :', 'aucun affichage X11');
    delete pont.reponses.input_viewer_demarrer;
    await S.demarrerCaptureInput();
    pont.reponses.input_viewer_arreter = new Error('perdu');
    await S.arreterCaptureInput();
    expect(get(S.captureInputActive)).toBe(false);
    expect(erreurs).toHaveBeenLastCalledWith('[InputViewer] Erreur arrêt capture :', 'perdu');
  });

  it('listens once for any number of widgets, until the last one goes', async () => {
    await S.ecouterEventsInputViewer();
    await S.ecouterEventsInputViewer();
    expect(pont.nombreEcouteurs('input-viewer:clavier')).toBe(1);
    S.arreterEcouteInputViewer();
    expect(pont.nombreEcouteurs('input-viewer:manette')).toBe(1);
    S.arreterEcouteInputViewer();
    expect(['clavier', 'souris', 'manette'].map((n) => pont.nombreEcouteurs(`input-viewer:${n}`))).toEqual([0, 0, 0]);
  });

  it('keys: a new object on every change, keypad operators flash instead', async () => {
    await S.ecouterEventsInputViewer();
    const vus: unknown[] = [];
    const arret = S.touchesPressees.subscribe((t) => vus.push(t));
    pont.recevoir('input-viewer:clavier', { touche: 'Numpad5', etat: 'down' });
    pont.recevoir('input-viewer:clavier', { touche: 'KeyQ', etat: 'down' });
    pont.recevoir('input-viewer:clavier', { touche: 'KeyZ', etat: 'up' });
    pont.recevoir('input-viewer:clavier', { touche: 'NumpadEnter', etat: 'down' });
    arret();
    expect(vus.slice(1)).toEqual([{ Numpad5: true }, { Numpad5: true, KeyQ: true }, { Numpad5: true, KeyQ: true }]);
    // An "up" of a key never down republishes the same content as a new object.
    expect(vus[3]).not.toBe(vus[2]);
    expect(get(S.numpadFlash)).toEqual({ NumpadEnter: true });
    S.arreterEcouteInputViewer();
  });

  it('keypad flash: presses at 0 and 300 ms give one 80 ms flash, at 450 ms a second', async () => {
    await S.ecouterEventsInputViewer();
    const vus: [number, unknown][] = [];
    const depart = Date.now();
    const arret = S.numpadFlash.subscribe((f) => vus.push([Date.now() - depart, f]));
    const presser = () => pont.recevoir('input-viewer:clavier', { touche: 'NumpadAdd', etat: 'down' });
    presser();
    vi.advanceTimersByTime(300);
    presser();
    pont.recevoir('input-viewer:clavier', { touche: 'NumpadAdd', etat: 'up' });
    vi.advanceTimersByTime(150);
    presser();
    vi.advanceTimersByTime(200);
    arret();
    expect(vus).toEqual([
      [0, {}],
      [0, { NumpadAdd: true }],
      [80, {}],
      [450, { NumpadAdd: true }],
      [530, {}],
    ]);
    expect(get(S.touchesPressees)).not.toHaveProperty('NumpadAdd');
    S.arreterEcouteInputViewer();
  });
});

describe('input viewer widget', () => {
  let widget: ReturnType<typeof mount> | null = null;
  afterEach(async () => {
    if (widget) await unmount(widget);
    widget = null;
  });
  const afficher = (contenu: Record<string, unknown> | null) => {
    widget = mount(WidgetInputViewer, { target: document.body, props: { contenu } });
    flushSync();
  };
  // The lighting pass runs on the next display frame.
  const image = () => {
    vi.advanceTimersToNextFrame();
    flushSync();
  };
  const $ = (s: string) => document.querySelector<HTMLElement>(s);
  const allumees = () => [...document.querySelectorAll<HTMLElement>('.presse')].map((e) => e.textContent);

  it.each([
    ['azerty', 'KeyQ', ['A']],
    ['qwerty', 'KeyQ', ['Q']],
    [undefined, 'Semicolon', ['M']],
    ['dvorak', 'Semicolon', [';']],
  ])('keyboard %s: the key %s lights exactly %o, on the next frame', (layoutClavier, code, attendu) => {
    afficher({ modeAffichage: 'clavier', layoutClavier });
    S.touchesPressees.set({ [code]: true });
    flushSync();
    expect(allumees()).toEqual([]);
    image();
    expect(allumees()).toEqual(attendu);
    S.touchesPressees.set({});
    image();
    expect(allumees()).toEqual([]);
  });

  it('keypad: digits light by either row, operators while they flash', () => {
    afficher({ modeAffichage: 'numpad' });
    S.touchesPressees.set({ Digit7: true, Numpad3: true, Escape: true });
    S.numpadFlash.set({ NumpadEnter: true });
    image();
    expect(allumees().sort()).toEqual(['3', '7', 'Esc', '↵']);
  });

  it('gamepad: status line cut at 40 characters, labels, D-pad diagonal, stick dot moved down for +y', () => {
    const id = 'X'.repeat(10) + 'box Wireless Controller with a long name';
    expect(id).toHaveLength(50);
    afficher({ modeAffichage: 'manette' });
    S.etatManette.set(manette({ id, boutons: avecBoutons(0, 12, 14), axes: [0, 1, 0, 0, 0, 0] }));
    image();
    const statut = $('.statut')!;
    expect(statut.textContent!.trim()).toBe(`Xbox — ${id.slice(0, 40)}…`);
    expect(statut.title).toBe(id);
    expect(allumees().sort()).toEqual(['A', '◄', '◤', '▲'].sort());
    const point = $('[data-stick=gauche] .point')!;
    expect(point.style.transform).toBe('translate(-50%, -10%)');
    expect($('[data-stick=gauche]')!.classList.contains('actif')).toBe(true);
    expect($('[data-stick=droit]')!.classList.contains('actif')).toBe(false);
  });

  it('gamepad: retro by name has no sticks and hides the triggers; xinput forces the sticks', async () => {
    afficher({ modeAffichage: 'manette', afficherJoysticks: false });
    S.etatManette.set(manette({ id: '8BitDo SN30 Pro', axes: [0, -1] }));
    image();
    expect($('.sticks')).toBeNull();
    expect($('.section-manette')!.classList.contains('retro')).toBe(true);
    expect(allumees()).toEqual([]);
    await unmount(widget!);
    afficher({ modeAffichage: 'manette', afficherJoysticks: false, modeleManette: 'retro' });
    image();
    expect(allumees()).toEqual(['▲']);
    await unmount(widget!);
    afficher({ modeAffichage: 'manette', afficherJoysticks: false, modeleManette: 'xinput' });
    expect($('.sticks')).not.toBeNull();
  });

  it('mouse: buttons by class, position from the store', () => {
    afficher({ modeAffichage: 'souris' });
    S.etatSouris.set({ gauche: true, milieu: false, droite: true, x: 640, y: 360 });
    flushSync();
    expect(allumees()).toEqual(['L', 'R']);
    expect($('.info-souris')!.textContent).toContain('X: 640, Y: 360');
  });

  it('container: obs mode, colours, transparency; the warning while capture is off in the dashboard', () => {
    afficher({ obsMode: true, couleurPresse: '#ff0000', couleurFond: '#000000', transparent: true });
    const conteneur = $('.inputviewer-conteneur')!;
    expect(conteneur.dataset.obsMode).toBe('true');
    expect(conteneur.getAttribute('style')).toBe(
      '--inputviewer-couleur-presse: #ff0000; --inputviewer-couleur-conteneur: #000000; background: transparent !important;',
    );
    expect($('.inputviewer-affichage')!.dataset.mode).toBe('manette');
    expect($('.inputviewer-avertissement')!.textContent).toContain('"Start capture"');
    S.captureInputActive.set(true);
    flushSync();
    expect($('.inputviewer-avertissement')).toBeNull();
    S.captureInputActive.set(false);
  });

  it('on the broadcast page: no warning, and no listener (the pushed state feeds it)', async () => {
    vi.resetModules();
    history.replaceState(null, '', '/diffusion.html?role=diffusion&wsPort=1');
    PontMemoire.retirer();
    try {
      // A fresh page: its own Svelte runtime, stores and role.
      const svelte = await import('svelte');
      const Widget = (await import('../../vues/widgets/WidgetInputViewer.svelte')).default;
      const stores = await import('./store');
      const w = svelte.mount(Widget, { target: document.body, props: { contenu: { modeAffichage: 'clavier' } } });
      svelte.flushSync();
      expect($('.inputviewer-avertissement')).toBeNull();
      stores.touchesPressees.set({ KeyW: true });
      vi.advanceTimersToNextFrame();
      expect(allumees()).toEqual(['Z']);
      await svelte.unmount(w);
    } finally {
      history.replaceState(null, '', '/');
      vi.resetModules();
    }
  });

  it('a widget that does not show the keys plans no pass when they change', () => {
    const demandes = vi.spyOn(globalThis, 'requestAnimationFrame');
    afficher({ modeAffichage: 'souris' });
    demandes.mockClear();
    S.touchesPressees.set({ KeyA: true });
    S.etatManette.set(manette());
    expect(demandes).not.toHaveBeenCalled();
    S.touchesPressees.set({});
  });
});
