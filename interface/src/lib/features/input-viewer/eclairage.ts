// The input viewer's lighting pass: marks as lit ("presse") exactly the elements of a widget whose
// condition holds and clears the others, and places the stick dots. Elements say what lights them:
//   data-code="KeyQ"     while that key is held          data-flash="NumpadAdd"  while it flashes
//   data-chiffre="7"     while Digit7 or Numpad7 is held data-bouton="3"         while the pad's button is
//   data-croix="haut gauche"  while every listed D-pad direction is lit          data-stick="gauche|droit"
// Only the elements that change are touched, so a pass over an unchanged widget costs no layout.
import { estPressee } from './store';
import { axe, bouton, dpadState, positionStick, type Croix, type EtatManette } from './manette';

export interface SourcesEclairage {
  touches: unknown;
  flashs: unknown;
  manette: Partial<EtatManette> | null;
  /** The gamepad model as set on the widget ("auto" when absent): it decides whether the stick is a D-pad. */
  modele: string;
}

function marquer(element: Element, classe: string, allume: boolean): void {
  if (element.classList.contains(classe) !== allume) element.classList.toggle(classe, allume);
}

export function eclairer(racine: ParentNode, s: SourcesEclairage): void {
  for (const el of racine.querySelectorAll<HTMLElement>('[data-code]')) marquer(el, 'presse', estPressee(el.dataset.code ?? '', s.touches));
  for (const el of racine.querySelectorAll<HTMLElement>('[data-flash]')) marquer(el, 'presse', estPressee(el.dataset.flash ?? '', s.flashs));
  for (const el of racine.querySelectorAll<HTMLElement>('[data-chiffre]')) {
    const d = el.dataset.chiffre;
    marquer(el, 'presse', estPressee(`Digit${d}`, s.touches) || estPressee(`Numpad${d}`, s.touches));
  }
  for (const el of racine.querySelectorAll<HTMLElement>('[data-bouton]')) marquer(el, 'presse', bouton(s.manette, Number(el.dataset.bouton)));
  const croix = racine.querySelector('[data-croix]') ? dpadState(s.manette, s.modele) : null;
  for (const el of racine.querySelectorAll<HTMLElement>('[data-croix]')) {
    const directions = (el.dataset.croix ?? '').split(' ') as (keyof Croix)[];
    marquer(el, 'presse', croix !== null && directions.every((d) => croix[d]));
  }
  for (const el of racine.querySelectorAll<HTMLElement>('[data-stick]')) {
    const premier = el.dataset.stick === 'droit' ? 2 : 0;
    const p = positionStick(axe(s.manette, premier), axe(s.manette, premier + 1));
    const transformation = `translate(${-50 + p.dx}%, ${-50 + p.dy}%)`;
    const point = el.querySelector<HTMLElement>('.point');
    if (point && point.style.transform !== transformation) point.style.transform = transformation;
    marquer(el, 'actif', p.actif);
    if (point) marquer(point, 'actif', p.actif);
  }
}
