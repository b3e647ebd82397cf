// Which half of the page runs here: the broadcast page (OBS's browser source and the broadcast window,
// loaded with "?role=diffusion") or the dashboard. Read once, when the page's code loads.

export function roleEstDiffusion(recherche: string): boolean {
  return new URLSearchParams(recherche).get('role') === 'diffusion';
}

export const estDiffusion: boolean = roleEstDiffusion(globalThis.location?.search ?? '');

/** "Set": present and not null, false, 0 or an empty string; any object or array is set. */
export const estDefini = <T>(valeur: T): valeur is Exclude<T, null | undefined | false | 0 | ''> => !!valeur;
