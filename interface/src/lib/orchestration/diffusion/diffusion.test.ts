import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { chatConnecte, chatMessages, chatStyle } from '../../features/chat/store';
import { captureInputActive, etatSouris, touchesPressees } from '../../features/input-viewer/store';
import {
  bandeauPremierDiffusionStore,
  clipDiffusionStore,
  ecranAttenteDiffusionStore,
  justChattingDiffusionStore,
  objectifsDiffusionStore,
  planningDiffusionStore,
  presentationDiffusionStore,
} from '../../features/diffusion/stores';
import { speedrunStore } from '../../features/speedrun/store';
import { langueStore } from '../../base/textes';
import { formatDateStore } from '../../features/preferences/store';
import { hydrerChatDiffusion, hydrerInputViewerDiffusion, hydrerOverlaysDiffusion } from './hydratation';
import { adresseEtat, creerLienEtat, type DependancesLien, type SocketEtat } from './lien-etat';
import { distribuerMessage } from './messages';
import { roleEstDiffusion } from '../../base/role';

let journal: string[];
beforeEach(() => {
  journal = [];
  const noter = (...v: unknown[]) => void journal.push(v.map(String).join(' '));
  vi.spyOn(console, 'log').mockImplementation(noter);
  vi.spyOn(console, 'warn').mockImplementation(noter);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('role and address', () => {
  it.each([
    ['?role=diffusion&wsPort=4321', true],
    ['?role=main', false],
    ['', false],
    ['?wsPort=4321', false],
  ])('%s → broadcast %s', (recherche, attendu) => expect(roleEstDiffusion(recherche)).toBe(attendu));

  it.each([
    [{ protocol: 'http:', host: '127.0.0.1:4321' }, 'ws://127.0.0.1:4321/etat'],
    [{ protocol: 'https:', host: 'diffusion.local' }, 'wss://diffusion.local/etat'],
  ])('%o → %s (the port comes from the page, never from wsPort)', (lieu, attendu) => expect(adresseEtat(lieu)).toBe(attendu));
});

describe('message dispatch', () => {
  const appels = (valeur: unknown) => {
    const faits: string[] = [];
    distribuerMessage(valeur, {
      scenes: () => faits.push('scenes'),
      vellimo: () => faits.push('vellimo'),
      chat: () => faits.push('chat'),
      inputViewer: () => faits.push('inputViewer'),
      overlays: () => faits.push('overlays'),
    });
    return faits;
  };
  it.each([
    [{ widgets: [], version: 3 }, ['scenes']],
    [{ widgets: {} }, []],
    [{ __vellimo: { etat: 'clip' } }, ['vellimo']],
    [{ __chat: { messages: [] } }, ['chat']],
    [{ __inputViewer: { touchesPressees: [] } }, ['inputViewer']],
    [{ __overlays: { clip: null } }, ['overlays']],
    [{ widgets: [], __overlays: { clip: null } }, ['scenes', 'overlays']],
    [{ __overlays: null }, []],
    [{ __chat: 0, __inputViewer: '', __vellimo: false }, []],
    [null, []],
    ['texte', []],
    [[1, 2], []],
  ])('%j → %j', (message, attendu) => expect(appels(message)).toEqual(attendu));
});

class SocketFactice implements SocketEtat {
  onopen: SocketEtat['onopen'] = null;
  onmessage: SocketEtat['onmessage'] = null;
  onerror: SocketEtat['onerror'] = null;
  onclose: SocketEtat['onclose'] = null;
  fermee = false;
  constructor(readonly adresse: string) {}
  close() {
    this.fermee = true;
    this.onclose?.({} as CloseEvent);
  }
  ouvrir() {
    this.onopen?.({} as Event);
  }
  recevoir(texte: string) {
    this.onmessage?.({ data: texte } as MessageEvent);
  }
  perdre() {
    this.onclose?.({} as CloseEvent);
  }
}

function banc(options: Partial<DependancesLien> = {}) {
  const sockets: SocketFactice[] = [];
  const recus: unknown[] = [];
  const demandes = vi.fn(async () => {});
  const lien = creerLienEtat({
    estDiffusion: true,
    adresse: () => 'ws://127.0.0.1:4321/etat',
    creerSocket: (a) => {
      const s = new SocketFactice(a);
      sockets.push(s);
      return s;
    },
    distribuer: (v) => recus.push(v),
    ecouterSnapshots: () => {
      throw new Error('Hôte indisponible');
    },
    demanderSnapshot: demandes,
    demarrerEcouteVellimo: () => {},
    arreterEcouteVellimo: () => {},
    ...options,
  });
  return { lien, sockets, recus, demandes, derniere: () => sockets[sockets.length - 1] };
}

describe('"/etat" link', () => {
  it('with the server down: ten attempts after 2, 4, 8, 16 then 30 s, then gives up for good', async () => {
    vi.useFakeTimers();
    const { lien, sockets, derniere } = banc();
    await lien.demarrer();
    derniere().perdre();
    const attentes: number[] = [];
    for (let i = 0; i < 10; i++) {
      const avant = sockets.length;
      let ecoule = 0;
      while (sockets.length === avant && ecoule < 60000) {
        vi.advanceTimersByTime(1000);
        ecoule += 1000;
      }
      attentes.push(ecoule);
      derniere().perdre();
    }
    expect(attentes).toEqual([2000, 4000, 8000, 16000, 30000, 30000, 30000, 30000, 30000, 30000]);
    const tentatives = journal.filter((l) => l.startsWith('[Diffusion] Reconnexion'));
    expect(tentatives[0]).toBe('[Diffusion] Reconnexion WebSocket /etat dans 2000ms (tentative 1/10)');
    expect(tentatives[9]).toBe('[Diffusion] Reconnexion WebSocket /etat dans 30000ms (tentative 10/10)');
    expect(journal.at(-1)).toBe('[Diffusion] Abandon reconnexion WebSocket après 10 tentatives.');
    vi.advanceTimersByTime(10 * 60000);
    expect(sockets).toHaveLength(11);
  });

  it('a server back during the waits is joined at the next attempt, and the count starts again', async () => {
    vi.useFakeTimers();
    const { lien, sockets, derniere } = banc();
    await lien.demarrer();
    derniere().perdre();
    vi.advanceTimersByTime(2000);
    derniere().perdre();
    vi.advanceTimersByTime(4000);
    expect(sockets).toHaveLength(3);
    derniere().ouvrir();
    expect(lien.tentatives()).toBe(0);
    expect(journal).toContain('[Diffusion] WebSocket /etat connecté ✓');
    derniere().perdre();
    expect(journal.at(-1)).toBe('[Diffusion] Reconnexion WebSocket /etat dans 2000ms (tentative 1/10)');
    vi.advanceTimersByTime(1999);
    expect(sockets).toHaveLength(3);
    vi.advanceTimersByTime(1);
    expect(sockets).toHaveLength(4);
  });

  it('a text that is not JSON is dropped with a warning and the link stays open', async () => {
    const { lien, recus, derniere } = banc();
    await lien.demarrer();
    derniere().ouvrir();
    derniere().recevoir('{pas du json');
    derniere().recevoir('{"widgets":[]}');
    expect(journal.some((l) => l.startsWith('[Diffusion] Snapshot WebSocket invalide :'))).toBe(true);
    expect(derniere().fermee).toBe(false);
    expect(recus).toEqual([{ widgets: [] }]);
  });

  it('stopping closes the socket and plans nothing more; a page without the broadcast role opens nothing', async () => {
    vi.useFakeTimers();
    const { lien, sockets, derniere } = banc();
    await lien.demarrer();
    derniere().perdre();
    lien.arreter();
    vi.advanceTimersByTime(60000);
    expect(sockets).toHaveLength(1);

    const autre = banc({ estDiffusion: false });
    await autre.lien.demarrer();
    expect(autre.sockets).toHaveLength(0);
  });

  it('without host events: one console line, WebSocket only, no snapshot request', async () => {
    const { lien, sockets, demandes } = banc();
    await lien.demarrer();
    expect(journal).toContain("[Diffusion] Interface d'événements de l'hôte indisponible : synchronisation par WebSocket uniquement");
    expect(sockets).toHaveLength(1);
    expect(demandes).not.toHaveBeenCalled();
  });

  it('with host events: "widgets:update" snapshots are applied and one snapshot is asked for', async () => {
    let ecouteur: ((s: Record<string, unknown>) => void) | null = null;
    const retirer = vi.fn();
    const { lien, recus, demandes } = banc({
      ecouterSnapshots: (f) => {
        ecouteur = f;
        return retirer;
      },
    });
    await lien.demarrer();
    expect(demandes).toHaveBeenCalledOnce();
    ecouteur!({ widgets: [{ id: 'w' }], version: 2 });
    ecouteur!({ version: 3 });
    expect(recus).toEqual([{ widgets: [{ id: 'w' }], version: 2 }]);
    lien.arreter();
    expect(retirer).toHaveBeenCalledOnce();
  });
});

describe('hydration', () => {
  // An overlays value as the broadcast page receives it on "/etat": JSON, whatever it holds.
  const recevoirOverlays = (overlays: unknown) =>
    distribuerMessage({ __overlays: overlays }, { scenes() {}, vellimo() {}, chat() {}, inputViewer() {}, overlays: hydrerOverlaysDiffusion });

  it('overlays: members present even as null are applied, absent ones left, with their own defaults', () => {
    clipDiffusionStore.set({ evenement: { pseudo: 'a' }, config: {} });
    planningDiffusionStore.set({ actif: true, evenements: [] });
    presentationDiffusionStore.set({ actif: true });
    bandeauPremierDiffusionStore.set({ message: { displayName: 'x' }, config: {} });

    recevoirOverlays({ clip: null, planning: null, presentation: 0, objectifs: null, justChatting: {} });
    expect(get(clipDiffusionStore)).toBeNull();
    expect(get(planningDiffusionStore)).toEqual({ actif: true, evenements: [] });
    expect(get(presentationDiffusionStore)).toEqual({ actif: true });
    expect(get(objectifsDiffusionStore)).toEqual({ goals: [], encartViewers: { actif: false, position: null, valeur: 0 } });
    expect(get(justChattingDiffusionStore)).toEqual({ justChattingActif: false, titrePersonnalise: 'Tessaron' });
    expect(get(bandeauPremierDiffusionStore)).toEqual({ message: { displayName: 'x' }, config: {} });

    const attente = { actif: true, enPause: false, tempsRestant: 12, dureeInitiale: 60, afficherMinuteur: true, configuration: {}, positions: null };
    recevoirOverlays({
      ecranAttente: attente,
      justChatting: { justChattingActif: true, titrePersonnalise: 'Soirée' },
      planning: { actif: true, modeAffichage: 'semaine', evenements: [] },
      speedrun: { actif: false, phase: 'split', indexSplitCourant: 2 },
      bandeau: false,
    });
    expect(get(ecranAttenteDiffusionStore)).toBe(attente);
    expect(get(justChattingDiffusionStore)).toEqual({ justChattingActif: true, titrePersonnalise: 'Soirée' });
    expect(get(planningDiffusionStore)).toMatchObject({ modeAffichage: 'semaine' });
    expect(get(speedrunStore)).toMatchObject({ phase: 'split', indexSplitCourant: 2 });
    expect(get(bandeauPremierDiffusionStore)).toBeNull();
    expect(journal.at(-1)).toBe(
      '[OverlaysSync] Hydratation diffusion : clip=false, bandeau=false, commande=false, pad=false, ecranAttente=true, ' +
        'planning=true, presentation=undefined, justChatting=true, objectifs=false, speedrun=false',
    );
  });

  it("interface: the dashboard's language and date format are taken; unknown ones leave what is shown", () => {
    langueStore.set('fr');
    formatDateStore.set('compact');
    recevoirOverlays({ interface: { langue: 'en', formatDate: 'complet' } });
    expect([get(langueStore), get(formatDateStore), document.documentElement.lang]).toEqual(['en', 'complet', 'en']);
    recevoirOverlays({ interface: { langue: 'de', formatDate: 'autre' } });
    recevoirOverlays({ interface: null, clip: null });
    expect([get(langueStore), get(formatDateStore)]).toEqual(['en', 'complet']);
    recevoirOverlays({ interface: { langue: 'fr' } });
    expect([get(langueStore), get(formatDateStore)]).toEqual(['fr', 'complet']);
  });

  it('chat: each member replaces its store when of the right kind', () => {
    chatStyle.set({ police: 'a' });
    chatConnecte.set(true);
    hydrerChatDiffusion({ messages: [{ texte: 'salut' }], style: null, connecte: 'oui' });
    expect(get(chatMessages)).toEqual([{ texte: 'salut' }]);
    expect(get(chatStyle)).toEqual({ police: 'a' });
    expect(get(chatConnecte)).toBe(true);
    expect(journal.at(-1)).toBe('[ChatSync] Hydratation diffusion : 1 message(s), connecte=oui');
    hydrerChatDiffusion({ connecte: false, style: { police: 'b' } });
    expect(get(chatConnecte)).toBe(false);
    expect(get(chatStyle)).toEqual({ police: 'b' });
    expect(journal.at(-1)).toBe('[ChatSync] Hydratation diffusion : 0 message(s), connecte=false');
  });

  it('chat: a style pushed again unchanged is no change; one member more, less or different is', () => {
    hydrerChatDiffusion({ style: { police: 'a', fontSize: 18 } });
    const changements: unknown[] = [];
    const desabonner = chatStyle.subscribe((s) => changements.push(s));
    hydrerChatDiffusion({ messages: [{ id: '1' }], style: { fontSize: 18, police: 'a' } });
    expect(changements).toHaveLength(1);
    const suites = [{ police: 'a' }, { police: 'a', fontSize: 18, rayonCoins: 0 }, { police: 'a', fontSize: '18' }];
    for (const style of suites) hydrerChatDiffusion({ style });
    desabonner();
    expect(changements.slice(1)).toEqual(suites);
  });

  it('chat: a message already shown keeps its object until its picture changes; the list is the pushed one', () => {
    const m = (id: string, avatar_url: string | null = null) => ({ id, texte: id, avatar_url });
    hydrerChatDiffusion({ messages: [m('a'), m('b')] });
    const [a, b] = get(chatMessages);
    hydrerChatDiffusion({ messages: [m('b'), m('c'), m('a', 'https://x/a.png')] });
    const suite = get(chatMessages);
    expect(suite.map((x) => [x.id, x.avatar_url])).toEqual([['b', null], ['c', null], ['a', 'https://x/a.png']]);
    expect(suite[0]).toBe(b);
    expect(suite[2]).not.toBe(a);
    hydrerChatDiffusion({ messages: [] });
    expect(get(chatMessages)).toEqual([]);
  });

  it('input viewer: present members replace their stores even as null or false', () => {
    touchesPressees.set({ KeyA: true });
    etatSouris.set({ gauche: false, milieu: false, droite: false, x: 1, y: 0 });
    captureInputActive.set(true);
    hydrerInputViewerDiffusion({ etatSouris: null, captureActive: false });
    expect(get(touchesPressees)).toEqual({ KeyA: true });
    expect(get(etatSouris)).toBeNull();
    expect(get(captureInputActive)).toBe(false);
  });
});
