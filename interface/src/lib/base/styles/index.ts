// The shared style sheet of the dashboard and the overlay page: theme variables and fonts.
import 'virtual:polices.css';
import './theme.css';
