import { mount } from 'svelte';
import Diffusion from './Diffusion.svelte';
import './lib/styles';

// No dashboard backdrop on stream.
document.documentElement.classList.add('fenetre-diffusion');

const cible = document.getElementById('diffusion');
if (!cible) throw new Error('#diffusion introuvable');
export default mount(Diffusion, { target: cible });
