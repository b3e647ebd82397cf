// The scale the canvas is shown at, for turning pointer moves on screen into canvas units.

/**
 * The scale of the first element, from `depuis` up, drawn with a 2D matrix of positive scale (the
 * canvas fitted into its frame); 1 when there is none.
 */
export function echelleAffichage(depuis: Element | null, style: (e: Element) => string = (e) => getComputedStyle(e).transform): number {
  for (let e = depuis; e; e = e.parentElement) {
    const m = /^matrix\(\s*([-\d.e]+)/.exec(style(e) ?? '');
    if (m && Number(m[1]) > 0) return Number(m[1]);
  }
  return 1;
}
