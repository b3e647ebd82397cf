// The names of the frame's line icons.
export type NomIcone =
  | 'plus'
  | 'transition'
  | 'calendrier'
  | 'note'
  | 'camera'
  | 'bulle'
  | 'ondes'
  | 'point'
  | 'personnes'
  | 'pouls'
  | 'rafraichir'
  | 'arreter'
  | 'redemarrer';
