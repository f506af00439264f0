-- Creates the demo course database. Run as an administrator with the variable db naming the
-- database (a name or path of the embedded server, or a net service name):
--   sqlshell --define db=<database> SYSTEM/<password>@<database> create_demo.sql
-- Accounts: the teacher KURS (password kurs) owns the course schema; the students JKOWALSKI
-- (student1) and ANOWAK (student2) see their own rows through the role ZEDUREDURAR_ODUZ.

create user kurs identified by kurs;
grant connect, resource to kurs;
grant create view, create sequence, create trigger, create role, create public synonym to kurs;
create user jkowalski identified by student1;
grant connect to jkowalski;
create user anowak identified by student2;
grant connect to anowak;

CONNECT kurs/kurs@&db
@@schema.sql
@@demo_data.sql

CONNECT jkowalski/student1@&db
@@demo_solutions.sql
