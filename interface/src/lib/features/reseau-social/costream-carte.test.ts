// The card's co-stream tab against a relay played by the test: the overlay pages' announcements, the
// invitation with its room, the answer's join, the failures that must close the overlay page's layer.
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { magasinMemoire, PontMemoire, type Reponses } from '../../test/pont-memoire';
import { WebSocketFactice } from '../../test/websocket-factice';

const BOB = { id: '9', username: 'bob', statut: 'online' };

async function ouvrirCarte(reponses: Reponses = {}) {
  vi.resetModules();
  const magasin = magasinMemoire({ 'costream-serveurs-stun': [] });
  const pont = new PontMemoire({ ...magasin.reponses, port_diffusion: 4321, qiv_salons_en_attente: [], ...reponses }).installer();
  const rs = await import('./store');
  const { notifications } = await import('../../base/notifications');
  const { default: Panel } = await import('./PanelReseauSocial.svelte');
  // The runtime of the freshly loaded modules, not a second copy.
  const { flushSync, mount, unmount } = await import('svelte');
  const levees: string[] = [];
  notifications.subscribe((l) => l.forEach((n) => levees.includes(`${n.type}: ${n.message}`) || levees.push(`${n.type}: ${n.message}`)));
  rs.tokenQiv.set('jeton');
  rs.usernameQiv.set('ana');
  rs.amis.set([BOB]);
  const cible = document.createElement('div');
  document.body.append(cible);
  const carte = mount(Panel, { target: cible });
  flushSync();
  const bouton = (texte: string) => [...cible.querySelectorAll('button')].find((b) => b.textContent?.includes(texte)) as HTMLButtonElement;
  bouton('Co-stream').click();
  flushSync();
  await vi.advanceTimersByTimeAsync(0);
  const relais = WebSocketFactice.instances.find((w) => w.url === 'ws://127.0.0.1:4321/costream')!;
  // The overlay pages on the relay answer each "who is there" of the card.
  const pages: { pageId: string; webrtc: boolean }[] = [];
  const envoyer = relais.send.bind(relais);
  relais.send = (texte: string) => {
    envoyer(texte);
    if (JSON.parse(texte).type === 'costream:pages') for (const p of pages) relais.recevoir({ type: 'costream:page', ...p });
  };
  const rendre = async () => {
    await vi.advanceTimersByTimeAsync(0);
    flushSync();
  };
  return { pont, rs, cible, bouton, relais, pages, rendre, flushSync, notifications: levees, fermer: () => unmount(carte) };
}

const versCarte = (m: ReturnType<WebSocketFactice['messages']>) => m.filter((x) => x.type !== 'costream:pages');

beforeEach(() => {
  vi.useFakeTimers();
  WebSocketFactice.installer();
  for (const n of ['info', 'warn', 'error'] as const) vi.spyOn(console, n).mockImplementation(() => {});
});
afterEach(() => {
  PontMemoire.retirer();
  vi.restoreAllMocks();
  vi.useRealTimers();
  document.body.innerHTML = '';
});

describe('co-stream tab', () => {
  it('with only a page that cannot show video, says so and disables invite', async () => {
    const { relais, pages, rendre, cible, bouton, fermer } = await ouvrirCarte();
    expect(cible.textContent).toContain("OBS n'est pas détecté.");
    pages.push({ pageId: 'fenetre', webrtc: false });
    relais.ouvrir();
    expect(relais.messages()).toEqual([{ type: 'costream:pages' }]);
    await rendre();
    expect(cible.querySelector('.sans-webrtc')?.textContent).toContain("la vidéo du co-stream a besoin de la source navigateur d'OBS");
    expect(bouton('Inviter').disabled).toBe(true);
    fermer();
  });

  it('invites through one page: the room, its id re-announced, candidates of the room only, live, then the peer leaves', async () => {
    const { pont, relais, pages, rendre, cible, bouton, notifications, fermer } = await ouvrirCarte({ qiv_creer_salon: 'salon-1' });
    pages.push({ pageId: 'fenetre', webrtc: false }, { pageId: 'obs', webrtc: true });
    relais.ouvrir();
    await rendre();
    bouton('Inviter').click();
    await rendre();
    const offre = versCarte(relais.messages());
    expect(offre).toEqual([{ type: 'costream:prepare-offer', salonId: expect.stringMatching(/^temp_\d+$/), peerId: '9', peerUsername: 'bob', iceServers: [], pageId: 'obs' }]);
    const temporaire = offre[0].salonId;
    // The answer of another page, and the page's own messages coming back, are not the awaited offer.
    relais.recevoir({ type: 'costream:offer-ready', pageId: 'fenetre', salonId: temporaire, offer: { sdp: 'x' } });
    relais.recevoir(offre[0]);
    relais.recevoir({ type: 'costream:offer-ready', pageId: 'obs', salonId: temporaire, offer: { type: 'offer', sdp: 'o' } });
    await rendre();
    expect(pont.appels.find((a) => a.cmd === 'qiv_creer_salon')?.args).toMatchObject({ peerId: '9', offer: { type: 'offer', sdp: 'o' } });
    expect(versCarte(relais.messages()).at(-1)).toMatchObject({ type: 'costream:prepare-offer', salonId: 'salon-1', pageId: 'obs' });
    expect(cible.textContent).toContain('Connexion en cours…');

    relais.recevoir({ type: 'costream:local-ice', pageId: 'obs', salonId: temporaire, candidate: { candidate: 'vieux' } });
    relais.recevoir({ type: 'costream:local-ice', pageId: 'obs', salonId: 'salon-1', candidate: { candidate: 'h1' } });
    await rendre();
    // The service socket is down: the candidate goes over HTTP.
    expect(pont.appels.filter((a) => a.cmd === 'qiv_envoyer_ice').map((a) => a.args.candidate)).toEqual([{ candidate: 'h1' }]);

    relais.recevoir({ type: 'costream:connected', pageId: 'obs', salonId: 'salon-1' });
    await rendre();
    expect(cible.textContent).toContain('En direct dans OBS');

    window.dispatchEvent(new CustomEvent('qiv-webrtc-closed', { detail: { salonId: 'autre' } }));
    await rendre();
    expect(cible.textContent).toContain('En direct dans OBS');
    window.dispatchEvent(new CustomEvent('qiv-webrtc-closed', { detail: { salonId: 'salon-1' } }));
    await rendre();
    expect(versCarte(relais.messages()).at(-1)).toEqual({ type: 'costream:close', salonId: 'salon-1', pageId: 'obs' });
    expect(notifications).toContain('info: bob a quitté le co-stream');
    expect(cible.textContent).not.toContain('Raccrocher');
    fermer();
  });

  it('a page that never offers, or a join the service refuses, closes the page’s layer', async () => {
    const invitation = { salonId: 's7', createurId: '9', createurUsername: 'bob', offer: { type: 'offer', sdp: 'o' } };
    const { relais, pages, rendre, cible, bouton, notifications, fermer, flushSync } = await ouvrirCarte({
      qiv_salons_en_attente: [invitation],
      qiv_rejoindre_salon: new Error('Salon fermé'),
    });
    pages.push({ pageId: 'obs', webrtc: true });
    relais.ouvrir();
    await rendre();
    bouton('Inviter').click();
    await vi.advanceTimersByTimeAsync(10_000);
    flushSync();
    const temporaire = versCarte(relais.messages())[0].salonId;
    expect(versCarte(relais.messages()).at(-1)).toEqual({ type: 'costream:close', salonId: temporaire, pageId: 'obs' });
    expect(notifications).toContain("erreur: OBS n'a pas répondu. Vérifie qu'OBS est ouvert avec la source QIV.");

    bouton('Accepter').click();
    await rendre();
    expect(versCarte(relais.messages()).at(-1)).toMatchObject({ type: 'costream:prepare-answer', salonId: 's7', pageId: 'obs', offer: invitation.offer });
    expect(cible.textContent).toContain('Raccrocher');
    relais.recevoir({ type: 'costream:answer-ready', pageId: 'obs', salonId: 's7', answer: { type: 'answer', sdp: 'r' } });
    await rendre();
    expect(notifications).toContain('erreur: Rejoindre co-stream échoué : Salon fermé');
    expect(versCarte(relais.messages()).at(-1)).toEqual({ type: 'costream:close', salonId: 's7', pageId: 'obs' });
    expect(cible.textContent).not.toContain('Raccrocher');
    fermer();
  });
});

describe('pending rooms', () => {
  it('keeps only the rooms naming their room and creator: the service’s list reaches the page as it is', async () => {
    vi.resetModules();
    const invitation = { salonId: 's7', createurId: '9', createurUsername: 'bob' };
    new PontMemoire({ qiv_salons_en_attente: [5, 'salon', null, { salonId: 1, createurId: '9' }, invitation] }).installer();
    (await import('./store')).tokenQiv.set('jeton');
    const C = await import('./costream-carte');
    await C.chargerInvitations();
    expect(get(C.invitations)).toEqual([invitation]);
  });
});
