// Chat rows built straight in the document: a row never changes once drawn, so it is made once from its
// message and style, and a list keeps the rows it already holds. A busy channel adds hundreds of rows a
// second; a component per row (with its reactive pieces) cost milliseconds each in the dashboard's web view.
// Names and texts come from viewers: they are text nodes only, and what lands in a style or an address
// (colour, emote picture, avatar) is checked before use.
import './lignes.css';
import type { StyleChat } from './store';
import {
  couleurDepuisNom,
  couleurSure,
  decouperEmotes,
  formaterHeure,
  iconeBadge,
  initialeAvatar,
  texteAffiche,
  trierBadges,
  urlAvatarSure,
  urlEmoteSure,
  type MessageChat,
} from '../../modeles/chat/rendu';

// A picture (an emote, a viewer's avatar) that failed to load is not asked for again for a minute: its rows
// show the emote's text or the drawn avatar, as the broken picture did. With the picture server out of reach,
// every new row asked for the same pictures again, and the web engine kept some 30 KB for each failed load (a
// busy chat grew the web process by 13 MB a second).
export const ATTENTE_IMAGE_EN_ECHEC_MS = 60_000;
// A load still under way after this long counts as failed: a stalled picture server answers neither picture
// nor error, and every row kept waiting for it, blank where the picture goes.
export const DELAI_CHARGEMENT_IMAGE_MS = 10_000;
const MAX_IMAGES_SUIVIES = 1000;
const imagesEnEchec = new Map<string, number>();
// For each picture being loaded, when the oldest load still under way began.
const imagesEnChargement = new Map<string, number>();

function noter(suivies: Map<string, number>, url: string, instant: number): void {
  suivies.delete(url);
  suivies.set(url, instant);
  if (suivies.size > MAX_IMAGES_SUIVIES) suivies.delete(suivies.keys().next().value!);
}

function finChargement(url: string, echec: boolean): void {
  imagesEnChargement.delete(url);
  if (echec) noter(imagesEnEchec, url, Date.now());
}

function imageEnEchec(url: string): boolean {
  const maintenant = Date.now();
  const debut = imagesEnChargement.get(url);
  if (debut !== undefined && maintenant - debut >= DELAI_CHARGEMENT_IMAGE_MS) finChargement(url, true);
  const depuis = imagesEnEchec.get(url);
  if (depuis === undefined) return false;
  if (maintenant - depuis < ATTENTE_IMAGE_EN_ECHEC_MS) return true;
  imagesEnEchec.delete(url);
  return false;
}

function element<K extends keyof HTMLElementTagNameMap>(doc: Document, nom: K, classe: string, texte?: string): HTMLElementTagNameMap[K] {
  const e = doc.createElement(nom);
  e.className = classe;
  if (texte !== undefined) e.textContent = texte;
  return e;
}

/** The picture at `url`, or null while it counts as failed. */
function image(doc: Document, classe: string, url: string): HTMLImageElement | null {
  if (imageEnEchec(url)) return null;
  if (!imagesEnChargement.has(url)) noter(imagesEnChargement, url, Date.now());
  const img = element(doc, 'img', classe);
  img.src = url;
  img.draggable = false;
  const fin = (e: Event) => {
    // A row that left took its load with it (see `retirerLigne`): that tells nothing of the picture.
    if (!img.hasAttribute('src')) return;
    img.removeEventListener('load', fin);
    img.removeEventListener('error', fin);
    finChargement(url, e.type === 'error');
  };
  img.addEventListener('load', fin);
  img.addEventListener('error', fin);
  return img;
}

/**
 * A viewer without a picture gets their initial on a disc of their colour, drawn by the row itself. As a
 * picture (the SVG of `avatarParDefaut`, or a bitmap made from it) every row loaded and decoded it again: at
 * 50 messages a second the dashboard's web process spent 4 % of a core more and grew 80 MB more in 30 s, and
 * at 500 a second it could not keep up.
 */
function avatarDessine(doc: Document, nom: string, couleur: string, cote: number): HTMLSpanElement {
  const disque = element(doc, 'span', 'avatar avatar-dessine', initialeAvatar(nom));
  disque.setAttribute('aria-hidden', 'true');
  const s = disque.style;
  s.width = s.height = s.lineHeight = `${cote}px`;
  s.fontSize = `${cote / 2}px`;
  s.backgroundColor = couleur;
  return disque;
}

/** One message as a row: avatar, badges, time, name, ":" and the text with its emotes. */
export function construireLigne(m: MessageChat, style: StyleChat, doc: Document = document): HTMLDivElement {
  const ligne = element(doc, 'div', 'ligne-chat');
  const nom = m.display_name || m.login || '';
  const couleur = couleurSure(m.couleur) ?? couleurDepuisNom(nom);
  if (style.afficherAvatars) {
    const cote = style.fontSize * 1.8;
    const url = urlAvatarSure(m.avatar_url);
    const avatar = url === null ? null : image(doc, 'avatar', url);
    if (avatar === null) ligne.append(avatarDessine(doc, nom, couleur, cote));
    else {
      avatar.alt = '';
      avatar.width = avatar.height = cote;
      ligne.append(avatar);
    }
  }
  if (style.afficherBadges) {
    for (const b of trierBadges(Array.isArray(m.badges) ? m.badges : [])) {
      const icone = iconeBadge(b.type);
      if (icone === null) continue;
      const badge = element(doc, 'span', 'badge', icone);
      badge.title = b.type;
      ligne.append(badge);
    }
  }
  if (style.afficherTimestamps) ligne.append(element(doc, 'span', 'heure', formaterHeure(m.timestamp)));
  const nomAffiche = element(doc, 'strong', 'nom', nom);
  nomAffiche.style.color = couleur;
  ligne.append(nomAffiche, element(doc, 'span', 'separateur', ':'));
  const texte = element(doc, 'span', 'texte');
  for (const p of decouperEmotes(texteAffiche(String(m.texte ?? '')), Array.isArray(m.emotes) ? m.emotes : [])) {
    const url = p.type === 'emote' ? urlEmoteSure(p.url) : null;
    const emote = url === null ? null : image(doc, 'emote', url);
    if (emote === null) {
      texte.append(p.texte);
      continue;
    }
    emote.alt = emote.title = p.texte;
    texte.append(emote);
  }
  ligne.append(texte);
  return ligne;
}

export interface LigneAffichee {
  cle: string;
  m: MessageChat;
}

interface LigneTenue {
  m: MessageChat;
  style: StyleChat;
  element: HTMLDivElement;
}

/**
 * A row leaves with its pictures' loads: the web engine keeps a picture element whose load is still under way
 * (and so its row) until the load ends, and with the picture server stalled a load never ends (at 500
 * messages a second the dashboard's web process grew by 1 MB a second through the two minutes measured).
 */
function retirerLigne(ligne: HTMLElement): void {
  for (const img of ligne.getElementsByTagName('img')) if (!img.complete) img.removeAttribute('src');
  ligne.remove();
}

/**
 * Keeps a container's rows in step with a list: a row whose message and style are the ones it was drawn
 * with stays as it is (not even moved when its neighbours stay); a new or changed message gets a new row,
 * and rows no longer listed leave.
 */
export function creerListeLignes(conteneur: HTMLElement): (lignes: readonly LigneAffichee[], style: StyleChat) => void {
  let tenues = new Map<string, LigneTenue>();
  return (lignes, style) => {
    const suivantes = new Map<string, LigneTenue>();
    for (const { cle, m } of lignes) {
      const tenue = tenues.get(cle);
      suivantes.set(cle, tenue && tenue.m === m && tenue.style === style ? tenue : { m, style, element: construireLigne(m, style, conteneur.ownerDocument) });
    }
    for (const [cle, tenue] of tenues) if (suivantes.get(cle)?.element !== tenue.element) retirerLigne(tenue.element);
    // Walks the wanted order against the children: rows in place are passed over, the others inserted.
    let curseur: ChildNode | null = conteneur.firstChild;
    for (const { element: e } of suivantes.values()) {
      if (curseur === e) curseur = e.nextSibling;
      else conteneur.insertBefore(e, curseur);
    }
    tenues = suivantes;
  };
}
